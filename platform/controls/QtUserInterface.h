#pragma once
// The user interface of the running program: Qt message boxes, file and colour dialogs, and
// modal forms.
#include <QStringList>

#include "platform/system/UserInterface.h"

class QtUserInterface : public IUserInterface {
 public:
  // The application's title as caption, one OK button, no icon (Plain) or the critical icon
  // (Error), centred on the screen.
  void MessageBox(const WideString& text, TMessageKind kind) override;
  // Qt's own (non-native) dialog; an open dialog accepts names of files that do not exist; no
  // question before replacing a file.
  std::optional<std::string> FileDialog(const TFileDialogRequest& request) override;
  std::optional<uint32_t> ColorDialog(uint32_t initialRgb) override;
  int ShowModal(TForm& form) override;
};

// "Desc|*.a;*.b|Desc2|*.c" as Qt's name filters "Desc (*.a *.b)", "Desc2 (*.c)"; a description
// without a pattern is left out.
QStringList QtNameFilters(const WideString& filter);
