/*
 * Wraps a QPushButton: its clicked signal and calls from code both end in Click, which passes a
 * nonzero modal result to the enclosing form, if there is one, before dispatching OnClick.
 */
#include "platform/controls/Button.h"

#include <QPushButton>

#include "platform/controls/Form.h"
#include "platform/controls/QtText.h"
#include "platform/system/Application.h"

namespace {
QPushButton* Push(QWidget* w) { return static_cast<QPushButton*>(w); }
}  // namespace

TButton::TButton(TWinControl* parent) : TFontControl(parent, new QPushButton) {
  QPushButton* b = Push(Widget());
  // Qt makes a button inside a QDialog auto-default, so Enter would press it whenever it had the
  // focus.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [this] { Click(); });
}

// The click lambda holds `this`, so it is cut off before the base class deletes the widget.
TButton::~TButton() { QObject::disconnect(Widget(), nullptr, nullptr, nullptr); }

void TButton::SetCaption(const WideString& caption) {
  caption_ = caption;
  Push(Widget())->setText(qtext::FromWide(caption));
}

void TButton::SetDefault(bool v) {
  default_ = v;
  Push(Widget())->setAutoDefault(v);
  Push(Widget())->setDefault(v);
}

TForm* TButton::ParentForm() const {
  for (TWinControl* p = Parent(); p; p = p->Parent()) {
    if (auto* f = dynamic_cast<TForm*>(p)) return f;
  }
  return nullptr;
}

void TButton::Click() {
  if (modalResult_ != 0) {
    if (TForm* f = ParentForm()) f->SetModalResult(modalResult_);
  }
  if (OnClick) Application->Dispatch(OnClick);
}
