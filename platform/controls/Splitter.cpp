/*
 * Lets the user drag a bar to resize the control beside it. The widget forwards left-button
 * presses, moves and releases to its owner, with the position along the drag axis. BeginDrag picks
 * the sibling and records the start position, start size and upper limit; DragTo works from these
 * until EndDrag forgets the sibling. When no sibling touches the bar, the whole drag does nothing.
 */
#include "platform/controls/Splitter.h"

#include <QMouseEvent>

#include <algorithm>
#include <climits>

class SplitterWidget : public QWidget {
 public:
  TSplitter* owner = nullptr;

 protected:
  int Along(QMouseEvent* e) const {
    // Global coordinates are needed because the bar itself moves as the sibling is resized, which
    // would shift positions measured within it.
    QPoint p = e->globalPosition().toPoint();
    return owner->Horizontal() ? p.x() : p.y();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->BeginDrag(Along(e));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (owner && (e->buttons() & Qt::LeftButton)) owner->DragTo(Along(e));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->EndDrag();
  }
};

TSplitter::TSplitter(TWinControl* parent) : TControl(parent, new SplitterWidget) {
  static_cast<SplitterWidget*>(Widget())->owner = this;
  // 3 pixels thick whichever edge it is aligned to next.
  SetBounds(0, 0, 3, 3);
  AlignChanged();
}

TSplitter::~TSplitter() {
  // The widget can still exist here; with a null owner its handlers ignore later events.
  if (Widget()) static_cast<SplitterWidget*>(Widget())->owner = nullptr;
}

void TSplitter::AlignChanged() { Widget()->setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor); }

TControl* TSplitter::ResizedControl() const {
  if (!Parent() || Align() == TAlign::None || Align() == TAlign::Client) return nullptr;
  for (TControl* c : Parent()->Controls()) {
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = false;
    switch (Align()) {
      case TAlign::Left: touches = c->Left() + c->Width() == Left(); break;
      case TAlign::Right: touches = c->Left() == Left() + Width(); break;
      case TAlign::Top: touches = c->Top() + c->Height() == Top(); break;
      case TAlign::Bottom: touches = c->Top() == Top() + Height(); break;
      default: break;
    }
    if (touches) return c;
  }
  return nullptr;
}

void TSplitter::BeginDrag(int globalPos) {
  dragged_ = ResizedControl();
  if (!dragged_) return;
  dragStartPos_ = globalPos;
  dragStartSize_ = Horizontal() ? dragged_->Width() : dragged_->Height();
  // A filling sibling keeps at least MinSize.
  dragMaxSize_ = INT_MAX;
  for (TControl* c : Parent()->Controls()) {
    if (c->Visible() && c->Align() == TAlign::Client) {
      // With a start size of 100, a filling sibling of 200 and MinSize 30 the limit is 270. If the
      // filling sibling is already below 30, room is negative and the limit stays at the start
      // size.
      int room = (Horizontal() ? c->Width() : c->Height()) - MinSize;
      dragMaxSize_ = std::max(dragStartSize_ + room, dragStartSize_);
    }
  }
}

void TSplitter::DragTo(int globalPos) {
  if (!dragged_) return;
  int delta = globalPos - dragStartPos_;
  // Here the sibling lies beyond the bar, so moving towards it must shrink it.
  if (Align() == TAlign::Right || Align() == TAlign::Bottom) delta = -delta;
  // The size comes from the start values, not the last move, so overshooting a limit does not add
  // up.
  int size = std::min(std::max(dragStartSize_ + delta, MinSize), dragMaxSize_);
  if (size < MinSize) return;  // no room at all: leave it as it is
  if (Horizontal()) {
    dragged_->SetWidth(size);
  } else {
    dragged_->SetHeight(size);
  }
}

void TSplitter::EndDrag() { dragged_ = nullptr; }
