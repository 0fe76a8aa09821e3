#include "platform/controls/Dialogs.h"

#include "platform/system/Application.h"

bool TOpenDialog::Execute() {
  TFileDialogRequest request;
  request.kind = kind_;
  request.title = Title;
  request.filter = Filter;
  request.defaultExt = DefaultExt;
  request.initialDir = InitialDir;
  request.fileName = FileName;
  std::optional<std::string> chosen = Application->UI().FileDialog(request);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

bool TColorDialog::Execute() {
  std::optional<uint32_t> chosen = Application->UI().ColorDialog(ColorToRGB(Color));
  if (!chosen) return false;
  Color = *chosen & 0x00FFFFFFu;
  return true;
}
