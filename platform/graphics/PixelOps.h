#pragma once
// Pixel loops of the platform's drawing: filling a rectangle and copying a 24-bit picture at its
// own size, optionally leaving the target untouched where the source equals a key colour
// exactly. Everything is clipped to the target; nothing goes through Qt's masks or blending,
// so the colours arrive as they are.
//
// A coverage plane (Format_Alpha8, the size of its picture) tells for every pixel how much of it
// is opaque over a white ground: 0 where the pixel is the white ground (and so white), 255 where
// it is wholly its own colour, and in between at the smoothed edges of glyphs, whose colour is
// then the glyph's blended with white. A pixel of colour P and coverage a thus stands for the
// premultiplied colour P + a - 255 at opacity a, which needs no knowledge of the ink colour.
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

// Sets the coverage of `r` (clipped) to `value`.
void FillCoverage(QImage& coverage, const QRect& r, uint8_t value);

// Sets the coverage of `r` (clipped) from the picture's key: 0 where it is exactly white, else 255.
void CoverageFromKey(const QImage& picture, QImage& coverage, const QRect& r);

// Lays premultiplied `ink` (Format_ARGB32_Premultiplied) with its top-left corner at (x, y) over
// the target (24 or 32 bits), and, with a coverage plane, adds the ink's opacity to it; `erase`
// (ink of the white ground's own colour) takes that opacity away instead.
void CompositeInk(QImage& target, QImage* coverage, int x, int y, const QImage& ink, bool erase);

// The smallest rectangle within `area` of a 32-bit picture that holds every pixel other than 0
// (empty when there is none).
QRect InkBounds(const QImage& ink, const QRect& area);

// Sets the pixels of `r` of a 32-bit picture to 0 (transparent).
void ClearInk(QImage& ink, const QRect& r);

// Lays `source` (Format_BGR888) with its coverage over the target at (x, y): pixels of coverage 0
// leave the target as it was, the others blend by their coverage. A target coverage plane takes
// the source's opacity too.
void BlendByCoverage(QImage& target, QImage* coverage, int x, int y, const QImage& source, const QImage& sourceCoverage);

// The premultiplied 32-bit copy of `area` of a 24-bit picture with its coverage, for drawing it
// over what lies beneath.
QImage PremultipliedCopy(const QImage& picture, const QImage& coverage, const QRect& area);

}  // namespace pixels
