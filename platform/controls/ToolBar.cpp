/*
 * Lays out a row of buttons and keeps their looks and pressed states in step with the model.
 * Settings live in the bar and the buttons: a change of looks runs Restyle, which copies them to
 * the Qt widgets, and a change that affects size ends in the bar's Realign, which asks the buttons
 * for their PreferredWidth. The pressed state is held in down_, and ShowState copies it to Qt,
 * never the other way. A user's click comes in through Qt's clicked signal to Click, which settles
 * the state before running the action or handler.
 */
#include "platform/controls/ToolBar.h"

#include <QFontMetrics>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

#include "platform/controls/Actions.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ToolText.h"
#include "platform/system/Application.h"

namespace {

// A Qt tool button whose pressed look only the model sets: a click does not toggle it.
class ButtonWidget : public QToolButton {
 protected:
  // Qt calls this on a click, before it emits clicked; doing nothing leaves the checked state to
  // ShowState.
  void nextCheckState() override {}
};

QToolButton* ButtonOf(const TControl& c) { return static_cast<QToolButton*>(c.Widget()); }

}  // namespace

TToolBar::TToolBar(TWinControl* parent) : TWinControl(parent, new QWidget) {}

void TToolBar::SetFlat(bool flat) {
  flat_ = flat;
  Restyle();
}

void TToolBar::SetShowCaptions(bool show) {
  showCaptions_ = show;
  Restyle();
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  Restyle();
}

void TToolBar::SetButtonWidth(int width) {
  buttonWidth_ = width;
  Realign();
}

void TToolBar::SetButtonHeight(int height) {
  buttonHeight_ = height;
  Realign();
}

void TToolBar::ScaleOwnSizes(int m, int d) {
  SetButtonWidth(MulDivRound(buttonWidth_, m, d));
  SetButtonHeight(MulDivRound(buttonHeight_, m, d));
}

void TToolBar::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Realign();
}

std::vector<TToolButton*> TToolBar::Buttons() const {
  std::vector<TToolButton*> buttons;
  for (TControl* c : Controls())
    if (auto* b = dynamic_cast<TToolButton*>(c)) buttons.push_back(b);
  return buttons;
}

void TToolBar::Restyle() {
  for (TToolButton* b : Buttons()) b->Restyle();
  Realign();
}

void TToolBar::Realign() {
  // A call that arrives while a layout is running returns at once, so setting bounds below cannot
  // start a nested layout.
  if (laying_) return;
  laying_ = true;
  // The base class goes first, so the bounds set below are the ones that stand for the buttons.
  TWinControl::Realign();
  int x = 0;
  for (TToolButton* b : Buttons()) {
    if (!b->Visible()) continue;
    // Three buttons 23 wide with the second hidden land at 0 and 23, and x ends at 46, the width
    // an auto-sized bar takes.
    const int width = b->PreferredWidth();
    b->SetBounds(x, 0, width, buttonHeight_);
    x += width;
  }
  if (autoSize_) SetBounds(Left(), Top(), x, buttonHeight_);
  laying_ = false;
}

TToolButton::TToolButton(TWinControl* parent) : TControl(parent, new ButtonWidget) {
  // Must come before the first use of Bar(), which casts the parent without checking it.
  if (!dynamic_cast<TToolBar*>(parent)) throw std::logic_error("a tool button belongs on a tool bar");
  QToolButton* button = ButtonOf(*this);
  button->setCheckable(true);
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { Click(); });
  Restyle();
  Bar().Realign();
}

TToolButton::~TToolButton() {
  // Both handlers capture this and hang on the widget, not on this object, so they are cut here.
  // Disconnecting a connection that was never made does nothing.
  QObject::disconnect(actionChanged_);
  QObject::disconnect(actionGone_);
}

TToolBar& TToolButton::Bar() const { return static_cast<TToolBar&>(*Parent()); }

void TToolButton::SetStyle(TToolButtonStyle style) {
  style_ = style;
  ShowState();
}

// Finds the unbroken run of grouped check-style buttons that holds this one. With A, B, a plain
// button X, then C and D, a call on D collects A and B, drops them at X and returns C and D; a
// call on A stops at X with A and B. Hidden buttons count too, so a hidden plain button still
// separates two groups. A button that is not grouped or not check-style gets an empty list.
std::vector<TToolButton*> TToolButton::Group() const {
  auto inGroup = [](const TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
  std::vector<TToolButton*> group;
  if (!inGroup(this)) return group;
  for (TToolButton* b : Bar().Buttons()) {
    if (!inGroup(b)) {
      if (std::find(group.begin(), group.end(), this) != group.end()) break;
      group.clear();
      continue;
    }
    group.push_back(b);
  }
  return group;
}

void TToolButton::SetDown(bool down) {
  down_ = down;
  if (down_)
    for (TToolButton* b : Group())
      if (b != this && b->down_) {
        // Written directly, as SetDown would search the group again for nothing.
        b->down_ = false;
        b->ShowState();
      }
  ShowState();
}

void TToolButton::SetCaption(const WideString& caption) {
  caption_ = caption;
  Restyle();
  Bar().Realign();
}

void TToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  Restyle();
  Bar().Realign();
}

void TToolButton::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Bar().Realign();
}

void TToolButton::SetHint(const WideString& hint) {
  TControl::SetHint(hint);
  ShowHint();
}

WideString TToolButton::ShownHint() const {
  if (Hint().empty() && action_) return action_->Hint();
  return Hint();
}

void TToolButton::ShowHint() { Widget()->setToolTip(ToQString(ShownHint())); }

void TToolButton::SetAction(TAction* action) {
  // The old action is cut off first, so its later changes no longer reach this button's tool tip.
  QObject::disconnect(actionChanged_);
  QObject::disconnect(actionGone_);
  action_ = action;
  if (action_) {
    QAction* qt = action_->QtAction();
    actionChanged_ = QObject::connect(qt, &QAction::changed, Widget(), [this] { ShowHint(); });
    actionGone_ = QObject::connect(qt, &QObject::destroyed, Widget(), [this] {
      // Once the Qt action is gone the pointer is dropped, so a later click falls back to OnClick
      // and the tool tip to the button's own hint.
      action_ = nullptr;
      ShowHint();
    });
  }
  ShowHint();
}

void TToolButton::Click() {
  if (style_ == tbsCheck) {
    // A grouped button is released only by a click on another one of its group.
    if (grouped_) {
      // Clicking the pressed button of a group leaves the state alone, but the action or handler
      // below still runs.
      if (!down_) SetDown(true);
    } else {
      SetDown(!down_);
    }
  }
  if (action_)
    action_->Execute();
  else if (OnClick)
    Application->Dispatch(OnClick);
}

// For an auto-sized button, a caption 40 pixels wide asks for 48 and a 16 pixel image for 23, so
// the result is 48, the larger, not the sum, as the image sits above the caption. With neither to
// show, the width is 0.
int TToolButton::PreferredWidth() const {
  const TToolBar& bar = Bar();
  if (!autoSize_) return bar.ButtonWidth();
  int width = 0;
  if (bar.ShowCaptions() && !caption_.empty())
    width = QFontMetrics(Widget()->font()).horizontalAdvance(ToQString(caption_)) + 8;
  if (bar.Images() && imageIndex_ >= 0 && imageIndex_ < bar.Images()->Count())
    width = std::max(width, bar.Images()->Width() + 7);
  return width;
}

void TToolButton::Restyle() {
  const TToolBar& bar = Bar();
  QToolButton* button = ButtonOf(*this);
  const TImageList* images = bar.Images();
  const QIcon icon = images ? images->Icon(imageIndex_) : QIcon();
  button->setAutoRaise(bar.Flat());
  button->setIcon(icon);
  if (images) button->setIconSize(QSize(images->Width(), images->Height()));
  // Without captions shown the text stays off the widget: Qt would draw it in place of a missing icon.
  button->setText(bar.ShowCaptions() ? ToQString(caption_) : QString());
  button->setToolButtonStyle(!bar.ShowCaptions() ? Qt::ToolButtonIconOnly
                             : icon.isNull()     ? Qt::ToolButtonTextOnly
                                                 : Qt::ToolButtonTextUnderIcon);
  ShowState();
}

// setChecked emits toggled but not clicked, so showing a state never leads back into Click.
void TToolButton::ShowState() { ButtonOf(*this)->setChecked(down_); }
