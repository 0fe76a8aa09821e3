#include "platform/controls/Menus.h"

#include <QActionEvent>
#include <QEvent>
#include <QMainWindow>

#include <algorithm>

#include "platform/controls/Actions.h"
#include "platform/controls/Control.h"
#include "platform/controls/ToolText.h"
#include "platform/system/Application.h"

namespace {

// The height of one row of menus on a bar like `bar`, whether or not its menus are there yet
// (captions may be Latin or Chinese).
int OneRowHeight(const QMenuBar& bar) {
  QMenuBar probe;
  probe.setFont(bar.font());
  probe.addAction(QString::fromUtf8("M文"));  // Latin and CJK glyphs: the taller line of both
  return std::max(bar.sizeHint().height(), probe.sizeHint().height());
}

// A menu bar lying across the top of a plain window and following its width.
class WindowMenuBar : public QMenuBar {
 public:
  explicit WindowMenuBar(QWidget* window) : QMenuBar(window), rowHeight_(OneRowHeight(*this)) {
    window->installEventFilter(this);
    Place();
  }

  int Height() const { return std::max(sizeHint().height(), rowHeight_); }

 protected:
  // A new or changed menu may change the bar's height.
  void actionEvent(QActionEvent* event) override {
    QMenuBar::actionEvent(event);
    Place();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
    return QMenuBar::eventFilter(watched, event);
  }

 private:
  void Place() { setGeometry(0, 0, parentWidget()->width(), Height()); }

  int rowHeight_;
};

}  // namespace

TMenuItem::TMenuItem(Key, TMenuItem* parent) : parent_(parent) {
  if (!parent_) return;
  entry_ = std::make_unique<QAction>();
  // Qt toggles a checkable entry before it reports the trigger: show the model's mark again,
  // then let the click apply the menu's own rules.
  QObject::connect(entry_.get(), &QAction::triggered, entry_.get(), [this] {
    ShowEntry();
    Click();
  });
}

TMenuItem::~TMenuItem() {
  QObject::disconnect(actionChanged_);
  QObject::disconnect(actionGone_);
  view_.clear();
  items_.clear();
  if (entry_ && submenu_) entry_->setMenu(nullptr);
  radioDots_.reset();
  submenu_.reset();
  entry_.reset();
}

void TMenuItem::SetCaption(const WideString& caption) {
  caption_ = caption;
  ShowEntry();
}

void TMenuItem::SetShortCut(const std::string& keys) {
  ParseShortCut(keys);
  shortCut_ = keys;
  ShowEntry();
}

WideString TMenuItem::ShownCaption() const {
  if (caption_.empty() && action_) return action_->Caption();
  return caption_;
}

std::string TMenuItem::ShownShortCut() const {
  if (shortCut_.empty() && action_) return action_->ShortCut();
  return shortCut_;
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (checked_ && radio_) TakeMarkFromSiblings();
  ShowEntry();
}

void TMenuItem::SetRadioItem(bool radio) {
  radio_ = radio;
  if (checked_ && radio_) TakeMarkFromSiblings();
  ShowEntry();
}

void TMenuItem::TakeMarkFromSiblings() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->view_)
    if (sibling != this && sibling->radio_ && sibling->checked_) {
      sibling->checked_ = false;
      sibling->ShowEntry();
    }
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ShowEntry();
}

void TMenuItem::SetAction(TAction* action) {
  QObject::disconnect(actionChanged_);
  QObject::disconnect(actionGone_);
  action_ = action;
  if (action_ && entry_) {
    QAction* qt = action_->QtAction();
    actionChanged_ = QObject::connect(qt, &QAction::changed, entry_.get(), [this] { ShowEntry(); });
    actionGone_ = QObject::connect(qt, &QObject::destroyed, entry_.get(), [this] {
      action_ = nullptr;
      ShowEntry();
    });
  }
  ShowEntry();
}

void TMenuItem::Click() {
  if (autoCheck_) SetChecked(!checked_);
  if (action_)
    action_->Execute();
  else if (OnClick)
    Application->Dispatch(OnClick);
}

TMenuItem& TMenuItem::Add(const WideString& caption) {
  auto item = std::make_unique<TMenuItem>(Key{}, this);
  item->caption_ = caption;
  return Adopt(std::move(item));
}

TMenuItem& TMenuItem::Add(TAction& action) {
  TMenuItem& item = Adopt(std::make_unique<TMenuItem>(Key{}, this));
  item.SetAction(&action);
  return item;
}

TMenuItem& TMenuItem::Adopt(std::unique_ptr<TMenuItem> item) {
  TMenuItem& ref = *item;
  items_.push_back(std::move(item));
  view_.push_back(&ref);
  if (entry_ && !submenu_) {
    submenu_ = std::make_unique<QMenu>();
    entry_->setMenu(submenu_.get());
    container_ = submenu_.get();
  }
  if (container_) container_->addAction(ref.entry_.get());
  ref.ShowEntry();
  return ref;
}

void TMenuItem::SetContainer(QWidget* container) {
  if (container_)
    for (TMenuItem* item : view_) container_->removeAction(item->entry_.get());
  container_ = container;
  if (container_)
    for (TMenuItem* item : view_) container_->addAction(item->entry_.get());
}

void TMenuItem::ShowEntry() {
  if (!entry_) return;
  entry_->setSeparator(IsSeparator());
  // A separator with a text would be drawn as a titled section.
  QString text = IsSeparator() ? QString() : ToQString(ShownCaption());
  const std::string keys = ShownShortCut();
  // Text after a tab is the menu's shortcut column; the keys themselves belong to the action.
  if (!keys.empty()) text += u'\t' + ParseShortCut(keys).toString(QKeySequence::NativeText);
  entry_->setText(text);
  // Radio items join their submenu's exclusive group only so that the mark is drawn as a dot;
  // the group never decides a mark, these rules do.
  if (radio_) {
    if (!parent_->radioDots_) {
      parent_->radioDots_ = std::make_unique<QActionGroup>(nullptr);
      parent_->radioDots_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    parent_->radioDots_->addAction(entry_.get());
  } else if (QActionGroup* group = entry_->actionGroup()) {
    group->removeAction(entry_.get());
  }
  entry_->setEnabled(enabled_);
  // Only a marked entry is checkable, so that unmarked items show no empty box or circle.
  if (checked_) {
    entry_->setCheckable(true);
    entry_->setChecked(true);
  } else {
    entry_->setChecked(false);
    entry_->setCheckable(false);
  }
}

TMenu::TMenu() : root_(std::make_unique<TMenuItem>(TMenuItem::Key{}, nullptr)) {}

TMenu::~TMenu() = default;

TMainMenu::TMainMenu(TWinControl* form) {
  if (form) AttachTo(form->Widget());
}

TMainMenu::~TMainMenu() {
  root_.reset();
  // The bar is a Qt child of the window; the window may have gone already.
  if (bar_) delete bar_.data();
}

void TMainMenu::AttachTo(QWidget* window) {
  root_->SetContainer(nullptr);
  if (bar_) delete bar_.data();
  if (!window) return;
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    bar_ = new QMenuBar(main);
    main->setMenuBar(bar_);
  } else {
    bar_ = new WindowMenuBar(window);
  }
  bar_->setNativeMenuBar(false);
  root_->SetContainer(bar_);
  bar_->show();
}

int TMainMenu::MenuBarHeight() const {
  if (!bar_) return 0;
  if (auto* own = dynamic_cast<WindowMenuBar*>(bar_.data())) return own->Height();
  return OneRowHeight(*bar_);
}

TPopupMenu::TPopupMenu() : menu_(std::make_unique<QMenu>()) { root_->SetContainer(menu_.get()); }

TPopupMenu::~TPopupMenu() { root_.reset(); }

void TPopupMenu::Popup(int screenX, int screenY) { menu_->popup(QPoint(screenX, screenY)); }
