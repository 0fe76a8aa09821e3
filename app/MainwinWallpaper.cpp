// Making the composition the desktop wallpaper.
#include "app/Mainwin.h"
#include "platform/picture/BmpWriter.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Wallpaper.h"
#include "platform/shell/WindowsDirectory.h"
#include "platform/system/Application.h"

// Composes the wallpaper, saves it as a bitmap in the Windows directory and enters it in the
// current user's desktop settings. SetAsWallPaperExecute fixes the order: the picture in TempImage
// is drawn before it is saved, and the file and registry values are in place before the final
// system call. WallpaperPath gives the saver and the registry the same name.
std::string TPreWin::WallpaperPath() const { return GetWindowsDirectory() + "/KivoWallPaper.BMP"; }

void TPreWin::SetAsWallPaperExecute() {
  DrawSaveBmpExecute();
  SaveBitmapToFile(TempImage->Canvas(), WallpaperPath(), Application->DisplayBitsPerPixel());
  WriteNewWallPaperExecute();
  SystemParametersInfoSetWallpaper();
}

void TPreWin::WriteNewWallPaperExecute() {
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  registry.OpenKey("Control Panel\\Desktop", false);
  registry.WriteString("WallPaperStyle", "0");
  registry.WriteString("WallPaper", WallpaperPath());
  registry.CloseKey();
}
