#include "platform/controls/Dialogs.h"

#include <filesystem>

#include "platform/system/Application.h"

bool TOpenDialog::Execute() {
  TFileDialogRequest request;
  request.kind = kind_;
  request.title = Title;
  request.filter = Filter;
  request.defaultExt = DefaultExt;
  // A name with a folder opens that folder with the name selected, so that confirming at once
  // gives the same file again; the start folder serves only a name without one.
  const std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
  request.initialDir = folder.empty() ? InitialDir : folder.string();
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
