#pragma once
// Everything that waits for the user goes through this interface, so that tests answer it
// instead of blocking: message boxes, file and colour dialogs, modal forms.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/strings/Gbk.h"

class TForm;

enum class TMessageKind {
  Plain,  // the program's own checks: OK button, no icon
  Error,  // the default error box: OK button, error icon
};

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
  TFileDialogKind kind = TFileDialogKind::Open;
  WideString title;            // empty: the platform's default title
  WideString filter;           // "Desc|*.a;*.b|Desc2|*.c"
  WideString defaultExt;       // without the dot; added to a name typed without extension
  std::string initialDir;      // the folder the dialog opens in (UTF-8)
  std::string fileName;        // the name chosen last; its file name is offered in that folder
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  // Shows a message box with the application's title as caption; returns when it is closed.
  virtual void MessageBox(const WideString& text, TMessageKind kind) = 0;
  // A file dialog; the chosen path (UTF-8), or nothing when cancelled.
  virtual std::optional<std::string> FileDialog(const TFileDialogRequest& request) = 0;
  // A colour dialog opened on an RGB value (0x00BBGGRR); the chosen value, or nothing.
  virtual std::optional<uint32_t> ColorDialog(uint32_t initialRgb) = 0;
  // Shows a form modally; returns its modal result.
  virtual int ShowModal(TForm& form) = 0;
};
