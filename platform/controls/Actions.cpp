/*
 * Ties named commands to Qt actions: a triggered QAction calls Execute, which runs the handler
 * through the dispatcher, and the manager puts its actions on one window.
 */
#include "platform/controls/Actions.h"

#include "platform/controls/Control.h"
#include "platform/controls/ToolText.h"
#include "platform/system/Application.h"

TAction::TAction(const WideString& caption) : caption_(caption), action_(std::make_unique<QAction>()) {
  action_->setText(ToQString(caption_));
  action_->setShortcutContext(Qt::WindowShortcut);
  // The lambda holds this, and the connection ends with the QAction that the object owns.
  QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] { Execute(); });
}

TAction::~TAction() = default;

void TAction::SetCaption(const WideString& caption) {
  caption_ = caption;
  action_->setText(ToQString(caption_));
}

void TAction::SetHint(const WideString& hint) {
  hint_ = hint;
  // The status tip carries the hint so that the Qt action announces the change.
  action_->setStatusTip(ToQString(hint_));
}

void TAction::SetShortCut(const std::string& keys) {
  // Parsed first, so text that throws leaves the old shortcut in place.
  const QKeySequence sequence = ParseShortCut(keys);
  shortCut_ = keys;
  action_->setShortcut(sequence);
}

bool TAction::Execute() {
  return Application->Dispatch([this] {
    if (OnExecute) OnExecute();
  });
}

TActionManager::TActionManager(TWinControl* window) {
  if (window) AttachTo(window->Widget());
}

TActionManager::~TActionManager() = default;

void TActionManager::AttachTo(QWidget* window) {
  // The QPointer turns null when the old window is destroyed, so removal is skipped then.
  if (window_)
    for (auto& a : actions_) window_->removeAction(a->QtAction());
  window_ = window;
  if (window_)
    for (auto& a : actions_) window_->addAction(a->QtAction());
}

TAction& TActionManager::Add(const WideString& caption) {
  actions_.push_back(std::make_unique<TAction>(caption));
  TAction& action = *actions_.back();
  // The pointer stays valid as actions_ grows, because each action has its own heap allocation.
  view_.push_back(&action);
  if (window_) window_->addAction(action.QtAction());
  return action;
}
