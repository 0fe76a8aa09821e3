#pragma once
// Setting the wallpaper of a desktop through its own configuration tools, centred. Each call
// either leaves the desktop showing the bitmap or throws std::runtime_error with the reason.
#include <string>

#include "platform/shell/DesktopDetection.h"

void SetDesktopWallpaper(Desktop desktop, const std::string& bitmapPath);

// The GVariant text of a string ('...' with \ and ' escaped), and the string back from what a
// gsettings "get" prints; false when that is no string.
std::string GVariantString(const std::string& value);
bool ParseGVariantString(const std::string& text, std::string& value);
