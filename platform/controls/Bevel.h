#pragma once
// A 1-pixel bevel: light over dark for a raised edge, dark over light for a lowered one.
#include <QPainter>
#include <QPalette>

// Draws the bevel just inside `r` and shrinks `r` by it.
inline void DrawBevel(QPainter& p, QRect& r, bool raised, const QPalette& palette) {
  QColor light = palette.color(QPalette::Light), dark = palette.color(QPalette::Dark);
  p.setPen(raised ? light : dark);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  r.adjust(1, 1, -1, -1);
}
