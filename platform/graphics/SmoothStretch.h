#pragma once
// Stretching an opaque picture smoothly onto part of a target. Each target pixel is the
// bilinear blend of the four source pixels around the point its centre maps to, worked out
// from its place within the destination rectangle alone: any part of the destination drawn by
// itself (the part a preview shows, a picture partly outside the wallpaper) gets exactly the
// pixels a drawing of the whole would have there, and the work follows the part drawn, not
// the size of the whole. A destination of the source's own size copies it unchanged.
#include <QImage>
#include <QRect>

namespace pixels {

// Draws `source` stretched to fill `dest`, clipped to `target`; the pixels written are opaque.
// Throws EOutOfResources when a working copy cannot be had.
void StretchSmooth(QImage& target, const QRect& dest, const QImage& source);

}  // namespace pixels
