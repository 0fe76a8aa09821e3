#include "platform/controls/Control.h"

#include <algorithm>
#include <cmath>

TControl::TControl(TWinControl* parent, QWidget* widget) : parent_(parent), widget_(widget) {
  if (parent) {
    widget->setParent(parent->Widget());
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
  if (!ownedWidget_ && widget_) delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  int oldLeft = left_, oldTop = top_, oldWidth = width_, oldHeight = height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
  if (!anchorMoving_) RecordAnchor();
  BoundsChanged(oldLeft, oldTop, oldWidth, oldHeight);
  if (parent_ && align_ != TAlign::None && (width != oldWidth || height != oldHeight)) parent_->Realign();
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  visible_ = v;
  if (widget_) widget_->setVisible(v);
  if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (widget_) widget_->setEnabled(v);
}

void TControl::SetHint(const WideString& hint) {
  hint_ = hint;
  if (widget_) widget_->setToolTip(QString::fromUtf16(hint.data(), static_cast<qsizetype>(hint.size())));
}

void TControl::RecordAnchor() {
  anchor_.Xc = left_ + width_ / 2;
  anchor_.Yc = top_ + height_ / 2;
  anchor_.Pw0 = parent_ ? parent_->Width() : 0;
  anchor_.Ph0 = parent_ ? parent_->Height() : 0;
}

void TControl::MoveByAnchor(int pw, int ph) {
  if (anchor_.Pw0 == 0 || anchor_.Ph0 == 0) return;
  // Nearest integer of the exact quotient, halves away from zero.
  auto scaleRound = [](int64_t c, int64_t p, int64_t p0) {
    long double v = static_cast<long double>(c) * p / p0;
    return static_cast<int>(std::llround(v));
  };
  int left = scaleRound(anchor_.Xc, pw, anchor_.Pw0) - width_ / 2;
  int top = scaleRound(anchor_.Yc, ph, anchor_.Ph0) - height_ / 2;
  anchorMoving_ = true;
  SetBounds(left, top, width_, height_);
  anchorMoving_ = false;
}

void TControl::BoundsChanged(int, int, int, int) {}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  if (ownedWidget_) {
    // A top-level window: the bounds are those of the frame.
    widget_->move(left_, top_);
    widget_->resize(std::max(width_, 0), std::max(height_, 0));
  } else {
    widget_->setGeometry(left_, top_, std::max(width_, 0), std::max(height_, 0));
  }
}

void TControl::AdoptWidgetSize(int width, int height) { SetBounds(left_, top_, width, height); }

TWinControl::~TWinControl() {
  // Children go first, newest first, while this widget still exists.
  while (!owned_.empty()) owned_.pop_back();
}

void TWinControl::BoundsChanged(int, int, int oldWidth, int oldHeight) {
  if (Width() != oldWidth || Height() != oldHeight) Realign();
}

void TWinControl::Realign() {
  if (realigning_) return;
  realigning_ = true;
  int l = 0, t = 0, r = Width(), b = Height();
  auto place = [&](TAlign which) {
    for (TControl* c : children_) {
      if (c->Align() != which || !c->Visible()) continue;
      switch (which) {
        case TAlign::Top: c->SetBounds(l, t, r - l, c->Height()); t += c->Height(); break;
        case TAlign::Bottom: c->SetBounds(l, b - c->Height(), r - l, c->Height()); b -= c->Height(); break;
        case TAlign::Left: c->SetBounds(l, t, c->Width(), b - t); l += c->Width(); break;
        case TAlign::Right: c->SetBounds(r - c->Width(), t, c->Width(), b - t); r -= c->Width(); break;
        case TAlign::Client: c->SetBounds(l, t, std::max(r - l, 0), std::max(b - t, 0)); break;
        case TAlign::None: break;
      }
    }
  };
  place(TAlign::Top);
  place(TAlign::Bottom);
  place(TAlign::Left);
  place(TAlign::Right);
  place(TAlign::Client);
  realigning_ = false;
}
