/*
 * Wraps a QLineEdit as a control, converting its text on each read and write.
 */
#include "platform/controls/Edit.h"

#include <QLineEdit>

#include "platform/controls/QtText.h"

namespace {
QLineEdit* Line(QWidget* w) { return static_cast<QLineEdit*>(w); }
}  // namespace

TEdit::TEdit(TWinControl* parent) : TFontControl(parent, new QLineEdit) {}

AnsiString TEdit::Text() const {
  return qtext::ToAnsi(Line(Widget())->text());
}

void TEdit::SetText(const AnsiString& text) {
  Line(Widget())->setText(qtext::FromAnsi(text));
}

void TEdit::SetMaxLength(int n) {
  maxLength_ = n;
  // 32767 is QLineEdit's own default, so zero or a negative n restores it.
  Line(Widget())->setMaxLength(n > 0 ? n : 32767);
}
