/*
 * Lays out visible child controls as bands in one row and paints two ridges in the margin before
 * each. Realign does the placing and runs again when a band changes size or visibility; placing_
 * keeps its own SetBounds calls from restarting it.
 */
#include "platform/controls/ControlBar.h"

#include <QPainter>

#include <algorithm>

// Paints a grab handle before each band.
class ControlBarWidget : public QWidget {
 public:
  TControlBar* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    for (TControl* band : owner->Controls()) {
      if (!band->Visible()) continue;
      // A band at left 9 has its ridges at x = 3 and 6, each a light line with a dark one beside
      // it.
      int x = band->Left() - TControlBar::GrabWidth + 3;
      for (int line = 0; line < 2; ++line, x += 3) {
        p.setPen(light);
        p.drawLine(x, band->Top() + 2, x, band->Top() + band->Height() - 3);
        p.setPen(dark);
        p.drawLine(x + 1, band->Top() + 2, x + 1, band->Top() + band->Height() - 3);
      }
    }
  }
};

TControlBar::TControlBar(TWinControl* parent) : TWinControl(parent, new ControlBarWidget) {
  static_cast<ControlBarWidget*>(Widget())->owner = this;
  Realign();
}

TControlBar::~TControlBar() {
  if (Widget()) static_cast<ControlBarWidget*>(Widget())->owner = nullptr;
}

void TControlBar::SetRowSize(int v) {
  rowSize_ = v;
  Realign();
}

void TControlBar::SetAutoSize(bool v) {
  autoSize_ = v;
  Realign();
}

void TControlBar::ChangeScale(int m, int d) {
  // The row size goes first, since the new bounds set by the base class can trigger Realign, which
  // reads it.
  rowSize_ = MulDivRound(rowSize_, m, d);
  TWinControl::ChangeScale(m, d);
}

void TControlBar::ChildBoundsChanged(TControl&) {
  if (!placing_) Realign();
}

void TControlBar::Realign() {
  if (placing_) return;
  placing_ = true;
  int row = rowSize_;
  for (TControl* band : Controls()) {
    if (band->Visible()) row = std::max(row, band->Height());
  }
  int x = 0;
  for (size_t i = 0; i < Controls().size(); ++i) {
    TControl* band = Controls()[i];
    if (!band->Visible()) continue;
    x += GrabWidth;
    // Bands 40 and 60 wide land at 9 and 60; one 22 high in a row of 26 gets top 2.
    band->SetBounds(x, (row - band->Height()) / 2, band->Width(), band->Height());
    x += band->Width() + BandGap;
  }
  placing_ = false;
  // A changed height runs Realign once more through BoundsChanged; that pass finds the height
  // already equal to the row and stops.
  if (autoSize_) SetHeight(row);
  Widget()->update();
}
