#pragma once
// The folder that holds the desktop wallpaper bitmap: $XDG_DATA_HOME/pelorin (default
// ~/.local/share/pelorin), created when it is missing. No trailing separator; never shortened.
// Whatever its name says, it is this user's XDG data folder, not a system folder.
#include <string>

std::string GetWindowsDirectory();
