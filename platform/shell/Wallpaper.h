#pragma once
// Telling the system to take the desktop wallpaper from the user's desktop settings: the
// bitmap named by the value "WallPaper" under "Control Panel\Desktop" becomes the wallpaper,
// centred. The running desktop is asked through its own tools; with no known desktop on an
// X server, the root window shows the bitmap. Fails with EWallpaperError, saying why, when
// the wallpaper could not be set.
void SystemParametersInfoSetWallpaper();
