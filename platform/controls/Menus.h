#pragma once
// Menus: the main menu of a window (a menu bar), pop-up menus and their items.
//
// An item shows its own caption, or the caption of its bound action when it has none, with the
// shortcut text of the action (or its own) beside it; it shows no image. A click on an item with
// automatic check toggles its mark first; a radio item that gains the mark, by such a click or
// from code, takes it from the other radio items of the same submenu (separators do not split
// the group); then the bound action, or else OnClick, runs through the dispatcher. Marks set from
// code fire nothing. Nothing but these rules ever changes a mark.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/strings/Gbk.h"

class TAction;
class TWinControl;

class TMenuItem {
  // Items are made only by their parent item or menu.
  struct Key {
    explicit Key() = default;
  };

 public:
  TMenuItem(Key, TMenuItem* parent);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  // The item's own caption; "-" makes it a separator line.
  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);
  bool IsSeparator() const { return caption_ == u"-"; }
  // The item's own shortcut text, e.g. "Ctrl+O", shown beside the caption. The keys themselves
  // belong to actions: bind the item to an action whose shortcut it is.
  const std::string& ShortCut() const { return shortCut_; }
  void SetShortCut(const std::string& keys);

  // What the menu shows: the own caption, else the action's; the own shortcut, else the action's.
  WideString ShownCaption() const;
  std::string ShownShortCut() const;

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);  // fires nothing
  bool RadioItem() const { return radio_; }
  void SetRadioItem(bool radio);  // shows the mark as a dot
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool autoCheck) { autoCheck_ = autoCheck; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The bound action (must outlive the item or be unbound first); nullptr for none.
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);

  std::function<void()> OnClick;

  // What a click of the user does (see the top of this file).
  void Click();

  // Submenu items, owned by this item, in order.
  TMenuItem& Add(const WideString& caption);
  TMenuItem& Add(TAction& action);
  TMenuItem& AddSeparator() { return Add(u"-"); }
  const std::vector<TMenuItem*>& Items() const { return view_; }
  TMenuItem* Parent() const { return parent_; }

  // For the platform layer only: the item's entry in its parent's menu (none for the root of a
  // menu) and the submenu that shows its items.
  QAction* QtAction() const { return entry_.get(); }
  QMenu* QtMenu() const { return submenu_.get(); }

 private:
  friend class TMenu;
  friend class TMainMenu;
  friend class TPopupMenu;

  TMenuItem& Adopt(std::unique_ptr<TMenuItem> item);
  void SetContainer(QWidget* container);
  void TakeMarkFromSiblings();
  void ShowEntry();

  TMenuItem* parent_;
  WideString caption_;
  std::string shortCut_;
  bool checked_ = false, radio_ = false, autoCheck_ = false, enabled_ = true;
  TAction* action_ = nullptr;
  QMetaObject::Connection actionChanged_, actionGone_;

  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::vector<TMenuItem*> view_;
  std::unique_ptr<QAction> entry_;
  std::unique_ptr<QMenu> submenu_;
  std::unique_ptr<QActionGroup> radioDots_;  // draws the dots of this submenu's radio items
  QPointer<QWidget> container_;               // where the entries of the items go
};

// What the main menu and the pop-up menus share: an invisible root item holding the items.
class TMenu {
 public:
  virtual ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  TMenuItem& Items() { return *root_; }
  TMenuItem& Add(const WideString& caption) { return root_->Add(caption); }
  TMenuItem& Add(TAction& action) { return root_->Add(action); }
  TMenuItem& AddSeparator() { return root_->AddSeparator(); }

 protected:
  TMenu();
  std::unique_ptr<TMenuItem> root_;
};

// The menu bar of a window; its items are the menus on the bar.
class TMainMenu : public TMenu {
 public:
  // `form` is the window that shows the bar; it may be given later with AttachTo.
  explicit TMainMenu(TWinControl* form = nullptr);
  ~TMainMenu() override;

  // Puts the menu bar across the top of `window`, following its width. The window's own
  // controls belong below MenuBarHeight().
  void AttachTo(QWidget* window);
  int MenuBarHeight() const;

  QMenuBar* QtMenuBar() const { return bar_; }  // for the platform layer only

 private:
  QPointer<QMenuBar> bar_;
};

// A menu that opens at a point of the screen.
class TPopupMenu : public TMenu {
 public:
  TPopupMenu();
  ~TPopupMenu() override;

  // Opens the menu with its top-left corner at a point in screen pixels and returns at once;
  // a chosen item runs when the user picks it.
  void Popup(int screenX, int screenY);

  QMenu* QtMenu() const { return menu_.get(); }  // for the platform layer only

 private:
  std::unique_ptr<QMenu> menu_;
};
