#pragma once
// The folder that holds the desktop wallpaper bitmap: $XDG_DATA_HOME/pelorin (default
// ~/.local/share/pelorin), created when it is missing. No trailing separator; never shortened.
#include <string>

std::string GetWindowsDirectory();
