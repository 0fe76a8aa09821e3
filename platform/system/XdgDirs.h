#pragma once
// The user's base folders by the XDG rules: a variable that is unset, empty or not an absolute
// path gives the default below the home folder. Returned without a trailing separator.
#include <string>

// $HOME, or the home folder of the user's account when it is unset.
std::string HomeDirectory();
// $XDG_CONFIG_HOME, default ~/.config
std::string XdgConfigHome();
// $XDG_DATA_HOME, default ~/.local/share
std::string XdgDataHome();
