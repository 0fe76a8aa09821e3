#include "platform/shell/Wallpaper.h"

#include <QFile>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/registry/Registry.h"
#include "platform/shell/DesktopDetection.h"
#include "platform/shell/DesktopWallpaper.h"
#include "platform/shell/RootWindowWallpaper.h"
#include "platform/system/Exceptions.h"

namespace {

[[noreturn]] void Fail(const std::string& reason) {
  throw EWallpaperError(gbk::Utf8ToUtf16("Unable to set the desktop wallpaper: " + reason));
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The bitmap the desktop settings name: the value as a file name, or, when it was stored in
// the program's code page, its decoded form.
std::string WallpaperFromSettings() {
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  std::optional<AnsiString> value;
  if (registry.OpenKey("Control Panel\\Desktop", false)) value = registry.ReadString("WallPaper");
  registry.CloseKey();
  if (!value || value->empty()) Fail("the desktop settings name no wallpaper");
  if (IsFile(*value)) return *value;
  if (std::string decoded = gbk::ToUtf8(*value); IsFile(decoded)) return decoded;
  Fail("the bitmap " + gbk::ToUtf8(*value) + " cannot be found");
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

}  // namespace

void SystemParametersInfoSetWallpaper() {
  const std::string bitmap = WallpaperFromSettings();
  const std::vector<Desktop> desktops = DetectDesktops();
  std::string reasons;
  for (Desktop desktop : desktops) {
    try {
      SetDesktopWallpaper(desktop, bitmap);
      return;
    } catch (const std::exception& e) {
      reasons += (reasons.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  if (!desktops.empty()) Fail(reasons);

  // A desktop we do not know: on a plain X server the root window is what shows.
  if (WaylandSession()) Fail("this Wayland desktop is not supported");
  if (!HasDisplay()) Fail("no desktop and no X display were found");
  QImage picture;
  if (!picture.load(QFile::decodeName(QByteArray::fromStdString(bitmap)), "BMP")) {
    Fail("the bitmap " + bitmap + " cannot be read");
  }
  try {
    SetRootWindowWallpaper(picture);
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}
