/*
 * Holds the geometry, visibility and tab order of controls as a model and pushes them to Qt
 * widgets. A change of size runs from SetBounds through BoundsChanged, where a container lays out
 * its children again, and then up to the parent, which realigns if the control is aligned. Since
 * layout itself calls SetBounds on children, flags and the early return for equal bounds stop the
 * two from chasing each other. First showings walk down the tree once per control. Parents keep
 * plain pointers in children_, which each control joins on construction and leaves on destruction.
 */
#include "platform/controls/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/controls/QtText.h"

namespace {

// Sums of edges from outside (window bounds in the settings file) can leave the int range:
// they are done in 64 bits and held at its ends.
int Clamped(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

TControl::TControl(TWinControl* parent, QWidget* widget) : parent_(parent), widget_(widget) {
  if (parent) {
    // setParent hides a widget, hence the show() once the geometry is set. The tab order is the
    // number of siblings already there, so a third child gets 2.
    widget->setParent(parent->ClientWidget());
    tabOrder_ = static_cast<int>(parent->children_.size());
    parent->children_.push_back(this);
  } else {
    ownedWidget_.reset(widget);
  }
  ApplyGeometry();
  if (parent) widget->show();
}

TControl::~TControl() {
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  // The QPointer is null if Qt already destroyed the widget together with its parent widget, so it
  // is not deleted twice. A widget without a parent control is left to ownedWidget_.
  if (!ownedWidget_ && widget_) delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  int oldLeft = left_, oldTop = top_, oldWidth = width_, oldHeight = height_;
  // The new values are stored before anything else runs, because the widget update, the anchor
  // record and the handlers below all read them.
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
  if (!anchorMoving_) RecordAnchor();
  BoundsChanged(oldLeft, oldTop, oldWidth, oldHeight);
  // A mere move leaves the parent's layout alone; only a new size can shift the siblings.
  if (parent_ && (width != oldWidth || height != oldHeight)) {
    if (align_ != TAlign::None) parent_->Realign();
    parent_->ChildBoundsChanged(*this);
  }
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  AlignChanged();
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  ApplyVisible();
  if (parent_) {
    if (align_ != TAlign::None) parent_->Realign();
    parent_->ChildBoundsChanged(*this);
  }
}

void TControl::ApplyVisible() {
  if (widget_) widget_->setVisible(visible_);
  if (visible_ && parent_ && parent_->Showing()) WalkFirstShowing();
}

void TControl::AdoptVisible(bool v) { visible_ = v; }

bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  return widget_ && widget_->isVisible();
}

void TControl::WalkFirstShowing() {
  if (!visible_ || shown_) return;
  // Set before the handler runs, so that a nested walk started by it does not run the first
  // showing again.
  shown_ = true;
  FirstShowing();
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (widget_) widget_->setEnabled(v);
}

void TControl::SetHint(const WideString& hint) {
  hint_ = hint;
  if (widget_) widget_->setToolTip(qtext::FromWide(hint));
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  if (parent_) parent_->UpdateTabChain();
}

const TFont* TControl::EffectiveFont() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (const TFont* f = c->OwnFont()) return f;
  }
  return nullptr;
}

void TControl::RecordAnchor() {
  anchor_.Xc = Clamped(int64_t{left_} + width_ / 2);
  anchor_.Yc = Clamped(int64_t{top_} + height_ / 2);
  anchor_.Pw0 = parent_ ? parent_->ClientWidth() : 0;
  anchor_.Ph0 = parent_ ? parent_->ClientHeight() : 0;
}

void TControl::MoveByAnchor(int pw, int ph) {
  // Without a recorded parent size there is no ratio to apply, and the division would be by zero.
  if (anchor_.Pw0 == 0 || anchor_.Ph0 == 0) return;
  // The centre keeps its relative place: a control 100 wide centred at 200 in a parent 400 wide
  // gets centre 300 and left 250 when the parent grows to 600.
  int left = MulDivRound(anchor_.Xc, pw, anchor_.Pw0) - width_ / 2;
  int top = MulDivRound(anchor_.Yc, ph, anchor_.Ph0) - height_ / 2;
  // Keeps SetBounds from recording the rounded position, so each resize starts from the same
  // record and rounding errors do not add up.
  anchorMoving_ = true;
  SetBounds(left, top, width_, height_);
  anchorMoving_ = false;
}

void TControl::ChangeScale(int m, int d) {
  // Edges are scaled rather than sizes, so neighbours that touch still touch. At 4 / 3, left 5 and
  // width 5 give edges 7 and 13, hence width 6, and a neighbour starting at 10 also lands on 13.
  int l = MulDivRound(left_, m, d), t = MulDivRound(top_, m, d);
  int r = MulDivRound(Clamped(int64_t{left_} + width_), m, d), b = MulDivRound(Clamped(int64_t{top_} + height_), m, d);
  SetBounds(l, t, r - l, b - t);
}

void TControl::BoundsChanged(int, int, int, int) {}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  if (ownedWidget_) {
    // A top-level window: the place is that of the frame, the size that of the window.
    widget_->move(left_, top_);
    widget_->resize(std::max(width_, 0), std::max(height_, 0));
  } else {
    // The model may hold a negative size; the widget gets 0 instead.
    widget_->setGeometry(left_, top_, std::max(width_, 0), std::max(height_, 0));
  }
}

// Each child's destructor erases itself from children_, so that vector must still be alive here.
TWinControl::~TWinControl() {
  // Children go first, newest first, while this widget still exists.
  while (!owned_.empty()) owned_.pop_back();
}

void TWinControl::BoundsChanged(int, int, int oldWidth, int oldHeight) {
  if (Width() != oldWidth || Height() != oldHeight) Realign();
}

void TWinControl::ChildBoundsChanged(TControl&) {}

void TWinControl::WalkFirstShowing() {
  if (!Visible()) return;
  TControl::WalkFirstShowing();
  // By index: a handler run here may add children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->WalkFirstShowing();
}

void TWinControl::EnableAlign() {
  // Realigns only if a request came in meanwhile; a surplus call leaves the count at 0.
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::SetTabOrder(std::initializer_list<TControl*> order) {
  std::vector<TControl*> rest = children_;
  std::stable_sort(rest.begin(), rest.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  int next = 0;
  for (TControl* c : order) {
    // Null entries and controls of other parents are skipped. With A, B, C numbered 0, 1, 2 and
    // only C given, C becomes 0, A 1 and B 2.
    if (c && c->parent_ == this) c->tabOrder_ = next++;
  }
  for (TControl* c : rest) {
    if (std::find(order.begin(), order.end(), c) == order.end()) c->tabOrder_ = next++;
  }
  UpdateTabChain();
}

void TWinControl::UpdateTabChain() {
  std::vector<TControl*> order = children_;
  // The sort is stable, so siblings with equal numbers keep their creation order. Qt links the
  // widgets pair by pair, which is why the chain is built from the front.
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (size_t i = 1; i < order.size(); ++i) {
    if (order[i - 1]->Widget() && order[i]->Widget()) QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
  }
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0) {
    alignPending_ = true;
    return;
  }
  // Placing an aligned child can call back here through SetBounds; the pass already running covers
  // it.
  if (realigning_) return;
  realigning_ = true;
  alignPending_ = false;
  TRect area = AlignRect();
  // In 64 bits: a window's size from outside may be near the ends of the int range.
  int64_t l = area.Left, t = area.Top, r = area.Right, b = area.Bottom;
  auto place = [&](TAlign which) {
    for (size_t i = 0; i < children_.size(); ++i) {
      TControl* c = children_[i];
      if (c->Align() != which || !c->Visible()) continue;
      const int w = c->Width(), h = c->Height();
      // When the edge children have used up more than the area, the rest get size 0, not a
      // negative one.
      const int across = Clamped(std::max<int64_t>(r - l, 0)), down = Clamped(std::max<int64_t>(b - t, 0));
      switch (which) {
        // The height is read again after SetBounds because a control may change it in response, as
        // an auto-sizing control bar does.
        case TAlign::Top: c->SetBounds(Clamped(l), Clamped(t), across, h); t += c->Height(); break;
        case TAlign::Bottom: c->SetBounds(Clamped(l), Clamped(b - h), across, h); b -= c->Height(); break;
        case TAlign::Left: c->SetBounds(Clamped(l), Clamped(t), w, down); l += c->Width(); break;
        case TAlign::Right: c->SetBounds(Clamped(r - w), Clamped(t), w, down); r -= c->Width(); break;
        case TAlign::Client: c->SetBounds(Clamped(l), Clamped(t), across, down); break;
        case TAlign::None: break;
      }
    }
  };
  // Top and bottom take the full width before the sides share what is left. In a 200 by 100 area,
  // a top child 20 high and a left child 50 wide leave the client child 150 by 80 at (50, 20).
  place(TAlign::Top);
  place(TAlign::Bottom);
  place(TAlign::Left);
  place(TAlign::Right);
  place(TAlign::Client);
  realigning_ = false;
}
