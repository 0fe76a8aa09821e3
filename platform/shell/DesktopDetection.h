#pragma once
// Which desktop the user is running, as far as it decides how a wallpaper is set.
#include <optional>
#include <string_view>
#include <vector>

enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Kde, Lxde, Lxqt, Sway };

// A desktop by one of its session or desktop names, ignoring case ("ubuntu", "X-Cinnamon",
// "plasma", ...); nothing for names of window managers and desktops we do not know.
std::optional<Desktop> DesktopNamed(std::string_view name);

// The desktops named by XDG_CURRENT_DESKTOP (a ":" list) and DESKTOP_SESSION; when neither
// names one we know, those of
// which a shell process of this user runs on our display (DISPLAY or WAYLAND_DISPLAY); each
// once, in that order. Empty when none is known.
std::vector<Desktop> DetectDesktops();

// A Wayland session: WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland".
bool WaylandSession();
