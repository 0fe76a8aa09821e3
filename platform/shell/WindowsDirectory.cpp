#include "platform/shell/WindowsDirectory.h"

#include <filesystem>

#include "platform/system/XdgDirs.h"

std::string GetWindowsDirectory() {
  std::filesystem::path dir = std::filesystem::path(XdgDataHome()) / "pelorin";
  // A folder that cannot be made shows later, when the bitmap cannot be created in it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}
