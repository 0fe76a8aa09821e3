#pragma once
// The base of every visual control: bounds in pixels relative to the parent's client area (kept
// by us, so they may be negative or larger than the widget can show), align and anchors, the
// visible / enabled state and the hint. The Qt widget mirrors the bounds.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "platform/strings/Gbk.h"

enum class TAlign { None, Top, Bottom, Left, Right, Client };

struct TAnchors {
  bool Left = true, Top = true, Right = false, Bottom = false;
  bool AnchoredToNoEdge() const { return !Left && !Top && !Right && !Bottom; }
  static TAnchors NoEdge() { return TAnchors{false, false, false, false}; }
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

class TWinControl;

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TWinControl* Parent() const { return parent_; }
  QWidget* Widget() const { return widget_; }  // for the platform layer only

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Setting bounds equal to the present ones changes nothing and runs nothing.
  void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors a) { anchors_ = a; }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  const WideString& Hint() const { return hint_; }
  void SetHint(const WideString& hint);

  // For a control anchored to no edge: its centre and its parent's client size at its last
  // placement. Every change of bounds records it, except the moves made by the anchor rule.
  struct AnchorRecord {
    int Xc = 0, Yc = 0, Pw0 = 0, Ph0 = 0;
  };
  const AnchorRecord& Anchor() const { return anchor_; }
  // The move of the anchor rule for the parent's new client size; records nothing.
  void MoveByAnchor(int parentWidth, int parentHeight);

 protected:
  // `widget` is created by the subclass; when `parent` is set the widget becomes its Qt child
  // (owned by Qt), otherwise this object owns it.
  TControl(TWinControl* parent, QWidget* widget);

  // Runs after a change of the bounds (old values given); panels run their resize handling here.
  virtual void BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight);
  // Pushes the model bounds to the widget.
  virtual void ApplyGeometry();
  // The widget's size was changed by the window system (a top-level form): adopt it.
  void AdoptWidgetSize(int width, int height);

 private:
  void RecordAnchor();

  TWinControl* parent_ = nullptr;
  QPointer<QWidget> widget_;
  std::unique_ptr<QWidget> ownedWidget_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::None;
  TAnchors anchors_;
  bool visible_ = true;
  bool enabled_ = true;
  bool anchorMoving_ = false;
  WideString hint_;
  AnchorRecord anchor_;
};

// A control that holds other controls. It owns the controls made with Add.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto control = std::make_unique<T>(this, std::forward<Args>(args)...);
    T& ref = *control;
    owned_.push_back(std::move(control));
    return ref;
  }

  // Children in creation order.
  const std::vector<TControl*>& Controls() const { return children_; }

  // Lays out the children aligned to an edge or to the client area, in creation order per
  // edge; called whenever the client size changes and when a child's align changes.
  virtual void Realign();

 protected:
  using TControl::TControl;
  void BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight) override;

 private:
  friend class TControl;
  std::vector<TControl*> children_;
  std::vector<std::unique_ptr<TControl>> owned_;
  bool realigning_ = false;
};
