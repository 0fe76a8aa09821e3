#pragma once
// Looking at the root window of an X server from a test, without X types in the interface.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RootView {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, rows from the top
  std::optional<unsigned long> rootPixmap, esetrootPixmap;  // _XROOTPMAP_ID, ESETROOT_PMAP_ID
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// What the server shows on the root window of the display, and the two wallpaper properties.
RootView ReadRoot(const std::string& display);

// Whether a pixmap still exists on the server.
bool PixmapAlive(const std::string& display, unsigned long pixmap);
