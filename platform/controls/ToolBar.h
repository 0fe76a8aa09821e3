#pragma once
// A tool bar and its buttons. The bar lays its buttons out from the left in creation order.
// A check-style button stays pressed or released; adjacent grouped check-style buttons of one
// bar form a group of which exactly one is pressed. A click changes the pressed state first and
// then runs the bound action, or else the click handler, through the dispatcher. Setting the
// pressed state from code fires nothing.
#include <functional>
#include <vector>

#include "platform/controls/Control.h"

class TAction;
class TImageList;
class TToolButton;

enum TToolButtonStyle { tbsButton, tbsCheck };

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TWinControl* parent);

  // Flat: the buttons show a frame only under the mouse or when pressed.
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  // With captions shown a button shows its caption (under its image when it has one).
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool show);
  // The pictures of the buttons' ImageIndex; must outlive the bar. None: no images.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int width);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int height);
  // The bar takes the size of its row of buttons.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  // The buttons in creation order.
  std::vector<TToolButton*> Buttons() const;

  // Lays out the buttons (and any aligned child); call after showing or hiding a button.
  void Realign() override;
  // The button width and height.
  void ScaleOwnSizes(int m, int d) override;

 private:
  void Restyle();

  bool flat_ = false;
  bool showCaptions_ = false;
  bool autoSize_ = false;
  TImageList* images_ = nullptr;
  int buttonWidth_ = 23, buttonHeight_ = 22;
  bool laying_ = false;
};

class TToolButton : public TControl {
 public:
  // `parent` must be a TToolBar (throws std::logic_error otherwise).
  explicit TToolButton(TWinControl* parent);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool grouped) { grouped_ = grouped; }

  // The pressed state of a check-style button. Pressing a grouped one from code releases the
  // others of its group. Fires nothing.
  bool Down() const { return down_; }
  void SetDown(bool down);

  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);
  // Position in the bar's image list; -1 (or a position outside the list): no image.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  // Sized to its caption (and image) instead of the bar's button width.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  // The button's own hint. The tool tip shows it, or the bound action's hint when it is empty.
  void SetHint(const WideString& hint);
  WideString ShownHint() const;

  // The bound action (must outlive the button or be unbound first); nullptr for none.
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);

  std::function<void()> OnClick;

  // What a click of the user does: the pressed state changes as the style and the group say,
  // then the action (when bound) or OnClick runs through the dispatcher.
  void Click();

  // The width the button wants: the bar's button width, or its content's when sized to it.
  int PreferredWidth() const;

 private:
  friend class TToolBar;
  TToolBar& Bar() const;
  std::vector<TToolButton*> Group() const;
  void Restyle();
  void ShowState();
  void ShowHint();

  TToolButtonStyle style_ = tbsButton;
  bool grouped_ = false;
  bool down_ = false;
  bool autoSize_ = false;
  int imageIndex_ = -1;
  WideString caption_;
  TAction* action_ = nullptr;
  QMetaObject::Connection actionChanged_, actionGone_;
};
