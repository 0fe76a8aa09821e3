#pragma once
// Draws a whole opaque image stretched to fill a rectangle of a target, clipped to the target,
// resampled smoothly as bitmaps are.
#include <QImage>
#include <QRect>

namespace picture {

void DrawStretched(QImage& target, const QRect& dest, const QImage& source);

}  // namespace picture
