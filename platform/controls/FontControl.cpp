#include "platform/controls/FontControl.h"

#include <QPalette>

const TFont& TFontControl::Font() const {
  static const TFont kDefault;
  const TFont* f = EffectiveFont();
  return f ? *f : kDefault;
}

void TFontControl::ApplyFontTo(const TFont& font, QWidget* widget) {
  if (!widget) return;
  widget->setFont(font.ToQFont());
  QPalette pal = widget->palette();
  QColor text = ToQColor(font.Color());
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::ButtonText, text);
  widget->setPalette(pal);
}

void TFontControl::SetFont(const TFont& font) {
  ownFont_ = font;
  ApplyFontTo(*ownFont_, Widget());
  FontChanged();
}

void TFontControl::SetParentFont(bool parentFont) {
  if (!parentFont || !ownFont_) return;
  ownFont_.reset();
  if (QWidget* w = Widget()) {
    // Default-constructed values resolve nothing, so the widget inherits from its parent again.
    w->setFont(QFont());
    w->setPalette(QPalette());
  }
  FontChanged();
}

void TFontControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  if (!ownFont_) return;
  TFont scaled = *ownFont_;
  scaled.SetSize(MulDivRound(scaled.Size(), m, d));
  SetFont(scaled);
}
