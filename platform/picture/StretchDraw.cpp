#include "platform/picture/StretchDraw.h"

#include <QPainter>

namespace picture {

void DrawStretched(QImage& target, const QRect& dest, const QImage& source) {
  if (dest.isEmpty() || source.isNull() || target.isNull()) return;
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(dest, source);
}

}  // namespace picture
