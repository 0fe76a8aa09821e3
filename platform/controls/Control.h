#pragma once
// The base of every visual control: bounds in pixels relative to the parent's client area (kept
// by us, so they may be negative or larger than the widget can show), align and anchors, the
// visible / enabled state and the hint. The Qt widget mirrors the bounds.
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/strings/Gbk.h"
#include "platform/system/Geometry.h"

class TFont;

enum class TAlign { None, Top, Bottom, Left, Right, Client };

struct TAnchors {
  bool Left = true, Top = true, Right = false, Bottom = false;
  bool AnchoredToNoEdge() const { return !Left && !Top && !Right && !Bottom; }
  static TAnchors NoEdge() { return TAnchors{false, false, false, false}; }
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

  // Position in the keyboard focus chain among the siblings (creation order until set).
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // Visible, and every parent up to the window is visible and the window is on the screen.
  bool Showing() const;
  // Whether the control has had its first showing.
  bool HasBeenShown() const { return shown_; }

  // For a control anchored to no edge: its centre and its parent's client size at its last
  // placement. Every change of bounds records it, except the moves made by the anchor rule.
  struct AnchorRecord {
    int Xc = 0, Yc = 0, Pw0 = 0, Ph0 = 0;
  };
  const AnchorRecord& Anchor() const { return anchor_; }
  // The move of the anchor rule for the parent's new client size; records nothing.
  void MoveByAnchor(int parentWidth, int parentHeight);

  // Scaling by m / d: the four edges, each rounded by MulDivRound; controls with a font of their
  // own scale its size too.
  virtual void ChangeScale(int m, int d);
  // Scaling by m / d of the sizes the control keeps in pixels besides its bounds (none here);
  // the window runs it for each control once the scaled layout is in place.
  virtual void ScaleOwnSizes(int, int) {}

  // The font this control has of its own, or null when it takes its parent's.
  virtual const TFont* OwnFont() const { return nullptr; }
  // The font in effect: its own, else the nearest parent's (null when no parent has one).
  const TFont* EffectiveFont() const;

  // Runs the first showing of this control (and of its children) when it has not had it;
  // called by the window before it appears, and when a control is made visible later.
  virtual void WalkFirstShowing();

 protected:
  // `widget` is created by the subclass; when `parent` is set the widget becomes its Qt child
  // (owned by Qt), otherwise this object owns it.
  TControl(TWinControl* parent, QWidget* widget);

  // Runs after a change of the bounds (old values given); panels run their resize handling here.
  virtual void BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight);
  // Pushes the model bounds to the widget.
  virtual void ApplyGeometry();
  // Pushes the visible state to the widget (a window shows itself its own way).
  virtual void ApplyVisible();
  // Runs once, at the control's first showing.
  virtual void FirstShowing() {}
  // After a change of Align.
  virtual void AlignChanged() {}
  // The window system showed or hid the widget: adopt the state without acting on the widget.
  void AdoptVisible(bool v);

 private:
  friend class TWinControl;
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
  bool shown_ = false;
  int tabOrder_ = 0;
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
    if (Showing()) ref.WalkFirstShowing();
    return ref;
  }

  // Children in creation order.
  const std::vector<TControl*>& Controls() const { return children_; }

  // The keyboard focus order of the children: the ones given first, in that order, then the
  // others as they were.
  void SetTabOrder(std::initializer_list<TControl*> order);
  using TControl::SetTabOrder;

  // The size of the area the children live in (the whole control unless a subclass says else).
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  // The part of the client area the align layout fills (less the border a subclass draws).
  virtual TRect AlignRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
  // The Qt widget the children's widgets live in.
  virtual QWidget* ClientWidget() const { return Widget(); }

  // Lays out the children aligned to an edge or to the client area, in creation order per
  // edge; called whenever the client size changes and when a child's align changes.
  virtual void Realign();
  // While disabled (counted), a layout request only marks the layout as due; the outermost
  // EnableAlign runs it.
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();

  void WalkFirstShowing() override;

 protected:
  using TControl::TControl;
  void BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight) override;
  // A child changed its size or visibility (a control bar places its bands again).
  virtual void ChildBoundsChanged(TControl& child);

 private:
  friend class TControl;
  void UpdateTabChain();

  std::vector<TControl*> children_;
  std::vector<std::unique_ptr<TControl>> owned_;
  bool realigning_ = false;
  int alignDisabled_ = 0;
  bool alignPending_ = false;
};
