/*
 * Paints a coloured area with its bevels and reacts to size changes. PanelWidget passes painting
 * and clicks to the TPanel through owner. Bevel changes repaint and realign, since AlignRect
 * shrinks with each bevel; size changes go through BoundsChanged to RunResizeHandling, which also
 * serves the first showing.
 */
#include "platform/controls/Panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/controls/Bevel.h"
#include "platform/system/Application.h"

class PanelWidget : public QWidget {
 public:
  TPanel* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (owner) owner->Paint(*this);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QWidget::mouseReleaseEvent(e);
    if (owner && owner->OnClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
      Application->Dispatch(owner->OnClick);
    }
  }
};

TPanel::TPanel(TWinControl* parent) : TWinControl(parent, new PanelWidget) {
  static_cast<PanelWidget*>(Widget())->owner = this;
}

TPanel::~TPanel() {
  if (Widget()) static_cast<PanelWidget*>(Widget())->owner = nullptr;
}

void TPanel::SetColor(TColor c) {
  color_ = c;
  Widget()->update();
}

void TPanel::SetBevelOuter(TBevelCut b) {
  bevelOuter_ = b;
  Widget()->update();
  Realign();
}

void TPanel::SetBevelInner(TBevelCut b) {
  bevelInner_ = b;
  Widget()->update();
  Realign();
}

TRect TPanel::AlignRect() const {
  int inset = (bevelOuter_ != TBevelCut::None ? BevelWidth() : 0) + (bevelInner_ != TBevelCut::None ? BevelWidth() : 0);
  // With both bevels set the inset is 2, so a client area of 100 by 50 gives 2, 2, 98, 48. When
  // the client area is smaller than the bevels, max keeps the rectangle empty instead of inverted.
  return TRect{inset, inset, std::max(ClientWidth() - inset, inset), std::max(ClientHeight() - inset, inset)};
}

void TPanel::BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight) {
  TWinControl::BoundsChanged(oldLeft, oldTop, oldWidth, oldHeight);  // the align layout
  if ((Width() != oldWidth || Height() != oldHeight) && HasBeenShown()) RunResizeHandling();
}

void TPanel::FirstShowing() { RunResizeHandling(); }

void TPanel::RunResizeHandling() {
  Application->Dispatch([this] {
    // By index: a move may run handlers that change the children.
    for (size_t i = 0; i < Controls().size(); ++i) {
      TControl* c = Controls()[i];
      if (c->Anchors().AnchoredToNoEdge()) c->MoveByAnchor(ClientWidth(), ClientHeight());
    }
    if (OnResize) OnResize();
  });
}

// Must run inside paintEvent, since Qt lets a QPainter open on a widget only then; the fill comes
// first so that it does not cover the bevels.
void TPanel::Paint(QWidget& w) {
  QPainter p(&w);
  p.fillRect(w.rect(), ToQColor(color_));
  QRect r = w.rect().adjusted(0, 0, -1, -1);
  for (TBevelCut cut : {bevelOuter_, bevelInner_}) {
    if (cut != TBevelCut::None) DrawBevel(p, r, cut == TBevelCut::Raised, w.palette());
  }
}
