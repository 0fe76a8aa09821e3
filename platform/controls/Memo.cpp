#include "platform/controls/Memo.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>

#include "platform/controls/QtText.h"
#include "platform/system/Application.h"

namespace {

// Text as the program holds it: passed once through GBK, "?" for each UTF-16 unit it lacks.
QString AsHeld(const QString& s) { return qtext::FromAnsi(qtext::ToAnsi(s)); }

}  // namespace

// What the user types, pastes or drops goes into the box as the program holds it, so the box
// never shows a character that the text (and the layer drawn from it) does not have.
class MemoWidget : public QPlainTextEdit {
 public:
  TMemo* owner = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString held = AsHeld(e->text());
    if (held == e->text()) {
      QPlainTextEdit::keyPressEvent(e);
      return;
    }
    QKeyEvent converted(e->type(), e->key(), e->modifiers(), held, e->isAutoRepeat(), e->count());
    QPlainTextEdit::keyPressEvent(&converted);
    e->setAccepted(converted.isAccepted());
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    const QString held = AsHeld(e->commitString());
    if (held == e->commitString()) {
      QPlainTextEdit::inputMethodEvent(e);
      return;
    }
    QInputMethodEvent converted(e->preeditString(), e->attributes());
    converted.setCommitString(held, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
    e->setAccepted(converted.isAccepted());
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (!source || !source->hasText()) {
      QPlainTextEdit::insertFromMimeData(source);
      return;
    }
    QMimeData held;
    held.setText(AsHeld(source->text()));
    QPlainTextEdit::insertFromMimeData(&held);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    // Leaving the window (another window, a pop-up, the menu bar) keeps the focus in the memo.
    Qt::FocusReason r = e->reason();
    if (owner && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason) {
      owner->FocusLeft();
    }
  }
};

namespace {

MemoWidget* Edit(QWidget* w) { return static_cast<MemoWidget*>(w); }

// CR LF and lone CRs become the "\n" Qt speaks.
QString ToQtText(const AnsiString& text) {
  QString s = qtext::FromAnsi(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar(u'\r'), QChar(u'\n'));
  return s;
}

AnsiString FromQtText(QString s) {
  s.replace(QChar(u'\n'), QStringLiteral("\r\n"));
  return qtext::ToAnsi(s);
}

}  // namespace

TMemo::TMemo(TWinControl* parent) : TFontControl(parent, new MemoWidget) {
  MemoWidget* edit = Edit(Widget());
  edit->owner = this;
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setTabChangesFocus(true);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { UserEdited(); });
}

TMemo::~TMemo() {
  if (!Widget()) return;
  QObject::disconnect(Widget(), nullptr, nullptr, nullptr);
  Edit(Widget())->owner = nullptr;
}

void TMemo::SetText(const AnsiString& text) {
  if (text == text_) return;
  text_ = text;
  settingText_ = true;
  Edit(Widget())->setPlainText(ToQtText(text));
  settingText_ = false;
  if (OnChange) Application->Dispatch(OnChange);
}

void TMemo::UserEdited() {
  if (settingText_) return;
  text_ = FromQtText(Edit(Widget())->toPlainText());
  if (OnChange) Application->Dispatch(OnChange);
}

void TMemo::FocusLeft() {
  if (OnExit) Application->Dispatch(OnExit);
}

std::vector<AnsiString> TMemo::Lines() const { return SplitLines(text_); }

std::vector<AnsiString> TMemo::SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  auto take = [&](size_t end) { lines.push_back(text.substr(start, std::min(end - start, MaxLineBytes))); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    take(i);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) take(text.size());
  return lines;
}
