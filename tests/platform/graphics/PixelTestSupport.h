#pragma once
// Helpers for pixel checks: reading colours, the box that holds the ink, a screen resolution
// set for one test, and a top-level host control for image controls.
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdint>

#include "platform/controls/Control.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Application.h"

namespace testpx {

// Faces installed on the build machines (fonts-wqy-zenhei, fonts-arphic-uming).
inline const char* const kHei = "WenQuanYi Zen Hei";
inline const char* const kMing = "AR PL UMing CN";

inline TColor At(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + x * 3;
  return TColor{p[2]} | (TColor{p[1]} << 8) | (TColor{p[0]} << 16);
}

inline void Put(TBitmap& b, int x, int y, TColor c) {
  uint8_t* p = b.ScanLine(y) + x * 3;
  p[0] = (c >> 16) & 0xFF;
  p[1] = (c >> 8) & 0xFF;
  p[2] = c & 0xFF;
}

// A colour that differs from pixel to pixel and is never white.
inline TColor Pattern(int x, int y) {
  return (static_cast<TColor>(x * 7) & 0x7F) | ((static_cast<TColor>(y * 5) & 0x7F) << 8) | 0x400000;
}

inline void FillPattern(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) Put(b, x, y, Pattern(x, y));
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool Empty() const { return right < left; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
  double CentreX() const { return (left + right) / 2.0; }
  double CentreY() const { return (top + bottom) / 2.0; }
};

// The smallest box holding every pixel that is not `background`.
inline Box InkBox(const TBitmap& b, TColor background = clWhite) {
  Box box{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      if (At(b, x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  if (box.right < 0) return Box{};
  return box;
}

// Sets the screen's pixels per inch for one scope.
class ScopedPpi {
 public:
  explicit ScopedPpi(int ppi) : saved_(Application->Screen()) {
    TScreenMetrics m = saved_;
    m.PixelsPerInch = ppi;
    Application->SetScreen(m);
  }
  ~ScopedPpi() { Application->SetScreen(saved_); }

 private:
  TScreenMetrics saved_;
};

// A top-level control to hold image controls.
class Host : public TWinControl {
 public:
  Host(int width, int height) : TWinControl(nullptr, new QWidget) { SetBounds(0, 0, width, height); }
};

}  // namespace testpx
