/*
 * Keeps a list of panels and paints them as bevelled boxes with centred text. Changes to a panel's
 * width or text go into panels_ and request a repaint; the widget's paint event then reads them
 * back through its owner. PanelRect works out positions from the widths on every call, so no
 * stored layout has to be kept in step.
 */
#include "platform/controls/StatusBar.h"

#include <QPainter>

#include <algorithm>
#include <climits>

#include "platform/controls/Bevel.h"
#include "platform/controls/QtText.h"

class StatusBarWidget : public QWidget {
 public:
  TStatusBar* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    for (int i = 0; i < owner->PanelCount(); ++i) {
      const TRect place = owner->PanelRect(i);
      if (place.Width() <= 0) continue;
      // A panel 50 wide gets a box 48 wide, leaving a 2 pixel gap to the next; the box starts 2
      // pixels down and ends 1 above the bottom.
      QRect r(place.Left, 2, place.Width() - 2, height() - 3);
      DrawBevel(p, r, false, palette());
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextSingleLine, qtext::FromAnsi(owner->panels_[i].text));
    }
  }
};

TStatusBar::TStatusBar(TWinControl* parent) : TControl(parent, new StatusBarWidget) {
  static_cast<StatusBarWidget*>(Widget())->owner = this;
  SetBounds(0, 0, 100, 19);
  SetAlign(TAlign::Bottom);
}

TStatusBar::~TStatusBar() {
  if (Widget()) static_cast<StatusBarWidget*>(Widget())->owner = nullptr;
}

int TStatusBar::AddPanel(int width) {
  panels_.push_back(Panel{width, {}});
  Widget()->update();
  return PanelCount() - 1;
}

int TStatusBar::PanelWidth(int i) const { return i >= 0 && i < PanelCount() ? panels_[i].width : 0; }

void TStatusBar::SetPanelWidth(int i, int width) {
  if (i < 0 || i >= PanelCount()) return;
  panels_[i].width = width;
  Widget()->update();
}

void TStatusBar::ScaleOwnSizes(int m, int d) {
  for (int i = 0; i < PanelCount(); ++i) SetPanelWidth(i, MulDivRound(PanelWidth(i), m, d));
}

void TStatusBar::SetPanelText(int i, const AnsiString& text) {
  if (i < 0 || i >= PanelCount()) return;
  panels_[i].text = text;
  Widget()->update();
}

AnsiString TStatusBar::PanelText(int i) const { return i >= 0 && i < PanelCount() ? panels_[i].text : AnsiString(); }

TRect TStatusBar::PanelRect(int i) const {
  if (i < 0 || i >= PanelCount()) return {};
  // Summed in 64 bits, as large widths could overflow an int; the results are clamped back below.
  long long left = 0;
  for (int k = 0; k < i; ++k) left += panels_[k].width;
  // Widths 50, 60 and 20 in a bar of 200 put the last panel at 110 to 200. In a bar of 100 it
  // spans 110 to 110, so it comes out empty, not negative, and painting skips it.
  long long right = i == PanelCount() - 1 ? std::max<long long>(Width(), left) : left + panels_[i].width;
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  return TRect{clamp(left), 0, clamp(right), Height()};
}
