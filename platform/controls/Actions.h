#pragma once
// Named commands of a window. Each action owns one Qt action that carries its shortcut for the
// whole window, so a key combination belongs to exactly one command wherever the focus is.
// Menu items and tool buttons bound to an action show its texts and run it; they watch the Qt
// action's change signal, so a later change of caption, hint or shortcut shows at once.
// Actions are always enabled.
#include <QAction>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/strings/Gbk.h"

class TImageList;
class TWinControl;

class TAction {
 public:
  explicit TAction(const WideString& caption = u"");
  ~TAction();
  TAction(const TAction&) = delete;
  TAction& operator=(const TAction&) = delete;

  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);
  const WideString& Hint() const { return hint_; }
  void SetHint(const WideString& hint);
  // The key combination as text, e.g. "Ctrl+O"; empty for none. Text that names no key
  // combination throws EConvertError.
  const std::string& ShortCut() const { return shortCut_; }
  void SetShortCut(const std::string& keys);
  const WideString& Category() const { return category_; }
  void SetCategory(const WideString& category) { category_ = category; }

  std::function<void()> OnExecute;

  // What the shortcut and every bound control do: runs OnExecute through the dispatcher, so a
  // failure is shown in the error box and ends there. Returns whether the handler completed.
  bool Execute();

  QAction* QtAction() const { return action_.get(); }  // for the platform layer only

 private:
  WideString caption_, hint_, category_;
  std::string shortCut_;
  std::unique_ptr<QAction> action_;
};

// Holds a window's actions (it owns them) and puts their shortcuts on the window.
class TActionManager {
 public:
  // `window` is the form whose keys the shortcuts take; it may be given later with AttachTo.
  explicit TActionManager(TWinControl* window = nullptr);
  ~TActionManager();
  TActionManager(const TActionManager&) = delete;
  TActionManager& operator=(const TActionManager&) = delete;

  // Makes the shortcuts of all actions, present and later ones, work anywhere in `window`.
  void AttachTo(QWidget* window);

  TAction& Add(const WideString& caption);
  const std::vector<TAction*>& Actions() const { return view_; }

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images) { images_ = images; }

 private:
  QPointer<QWidget> window_;
  std::vector<std::unique_ptr<TAction>> actions_;
  std::vector<TAction*> view_;
  TImageList* images_ = nullptr;
};
