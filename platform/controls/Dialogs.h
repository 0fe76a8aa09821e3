#pragma once
// The file and colour dialog components. Each run goes through the application's user
// interface and ends in OK or cancel; the component's value changes only on OK.
#include <string>

#include "platform/graphics/Color.h"
#include "platform/strings/Gbk.h"
#include "platform/system/UserInterface.h"

class TOpenDialog {
 public:
  TOpenDialog() = default;
  virtual ~TOpenDialog() = default;

  WideString Title;       // empty: the platform's default title
  WideString Filter;      // "Desc|*.a;*.b|Desc2|*.c"; the first pair is selected on opening
  WideString DefaultExt;  // without the dot, added to a name typed without an extension
  // The start folder (UTF-8 path), where a run opens while FileName names no folder.
  std::string InitialDir;
  // The name chosen at the last OK (UTF-8 path), empty until then; offered again at each run,
  // in its own folder when it names one.
  std::string FileName;

  // True on OK, with FileName set to the chosen name.
  bool Execute();

 protected:
  explicit TOpenDialog(TFileDialogKind kind) : kind_(kind) {}

 private:
  TFileDialogKind kind_ = TFileDialogKind::Open;
};

// Never asks before replacing an existing file.
class TSaveDialog : public TOpenDialog {
 public:
  TSaveDialog() : TOpenDialog(TFileDialogKind::Save) {}
};

class TOpenPictureDialog : public TOpenDialog {};
class TSavePictureDialog : public TSaveDialog {};

class TColorDialog {
 public:
  // The colour the dialog opens on (a system colour shows as its present RGB value); after OK
  // the chosen plain RGB value 0x00BBGGRR, after cancel unchanged.
  TColor Color = clBlack;
  bool Execute();
};
