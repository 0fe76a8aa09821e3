#pragma once
// Pixel loops of the platform's drawing: filling a rectangle and copying a 24-bit picture at its
// own size, optionally leaving the target untouched where the source equals a key colour
// exactly. Everything is clipped to the target; nothing goes through Qt's masks or blending,
// so the colours arrive as they are.
#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>

#include "platform/graphics/Color.h"

namespace pixels {

// The part of the rectangle (x, y, w, h) inside `bounds`, computed without overflow.
QRect Clip(int64_t x, int64_t y, int64_t w, int64_t h, const QRect& bounds);

// Fills `r` (clipped) with the RGB value `rgb` (0x00BBGGRR, no system colour).
void Fill(QImage& target, const QRect& r, TColor rgb);

// Copies `source` (Format_BGR888) with its top-left corner at (x, y). With a key, source pixels
// equal to it leave the target pixel as it was.
void Blit(QImage& target, int x, int y, const QImage& source, std::optional<TColor> key);

}  // namespace pixels
