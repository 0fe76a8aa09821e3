#pragma once
// The wallpaper of a bare X server: the root window's background pixmap, the root's size,
// black with the picture in the middle. The pixmap outlives the program and is named in
// _XROOTPMAP_ID and ESETROOT_PMAP_ID; the one it replaces is freed. Throws
// std::runtime_error with the reason when it cannot be set.
#include <QImage>

void SetRootWindowWallpaper(const QImage& picture);
