/*
 * Forwards to the shared smooth stretcher and adds no checks of its own.
 */
#include "platform/picture/StretchDraw.h"

#include "platform/graphics/SmoothStretch.h"

namespace picture {

void DrawStretched(QImage& target, const QRect& dest, const QImage& source) {
  pixels::StretchSmooth(target, dest, source);
}

}  // namespace picture
