// The text box: its canonical GBK text, the change rule and its lines.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/controls/Form.h"
#include "platform/controls/Memo.h"
#include "platform/controls/QtText.h"
#include "tests/support/TestApp.h"

namespace {

// OnChange reads the memo back from inside the handler, so each entry proves what the text already
// was when the event fired. The handler captures this, so a scene must stay where it was built.
struct MemoScene {
  TForm form;
  TMemo& memo = form.Add<TMemo>();
  std::vector<AnsiString> changes;  // the text seen by each OnChange
  MemoScene() {
    form.SetBounds(0, 0, 300, 300);
    memo.SetBounds(0, 0, 185, 185);
    memo.OnChange = [this] { changes.push_back(memo.Text()); };
  }
  ~MemoScene() { form.Hide(); }
  // The key goes straight to the widget, so no focus or visible window is needed. The text
  // argument is what gets inserted; a character without a key code of its own can pass 0 as the
  // key.
  void Type(int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(memo.Widget(), &press);
  }
  QPlainTextEdit* Edit() { return static_cast<QPlainTextEdit*>(memo.Widget()); }
};

TEST(Memo, ADifferentTextFiresOneChangeBeforeTheSetterReturns) {
  MemoScene s;
  const AnsiString poem = gbk::FromUtf8("床前明月光，\r\n疑是地上霜。");
  s.memo.SetText(poem);
  EXPECT_EQ(s.changes, std::vector<AnsiString>{poem});
  EXPECT_EQ(s.memo.Text(), poem);
  EXPECT_EQ(s.Edit()->toPlainText(), QString::fromUtf8("床前明月光，\n疑是地上霜。"));
  s.memo.SetText(poem);  // equal: nothing
  EXPECT_EQ(s.changes.size(), 1u);
  s.memo.SetText("");
  EXPECT_EQ(s.changes, (std::vector<AnsiString>{poem, ""}));
}

TEST(Memo, EveryUserEditFiresOneChange) {
  MemoScene s;
  s.Type(Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(s.changes, std::vector<AnsiString>{"a"});
  s.Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(s.changes.size(), 2u);
  EXPECT_EQ(s.memo.Text(), "a\r\n");
  // Typing over a selection is one edit.
  s.Edit()->selectAll();
  // Replacing the selection both removes and inserts, yet the list may grow by one entry only,
  // with no empty text recorded in between.
  s.Type(Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(s.changes, (std::vector<AnsiString>{"a", "a\r\n", "b"}));
}

TEST(Memo, ACharacterGbkLacksReadsBackAsAQuestionMark) {
  MemoScene s;
  s.Type(0, QString::fromUtf8("ℵ"));  // U+2135, not in GBK
  s.Type(0, QString::fromUtf8("中"));
  EXPECT_EQ(s.memo.Text(), "?" + gbk::FromUtf8("中"));
}

// What GBK lacks goes into the box as it is held, "?" per UTF-16 unit, typed or pasted: one change
// event per edit, the cursor after the insertion, and one undo step takes it back.
TEST(Memo, TheBoxShowsTheTextAsHeld) {
  // An emoji is a surrogate pair, two UTF-16 units, so it becomes two question marks: pasted at
  // position 1 in the first case, it leaves the cursor at 3. U+2135 is one unit and gives one
  // mark.
  struct Case {
    const char* before;  // the text, with the cursor at "|"
    const char* insert;
    bool typed;          // typed as one key, else pasted
    const char* shown;   // the box afterwards, with the cursor at "|"
  } cases[] = {
      {"春|晓", "😀", false, "春??|晓"},
      {"|", "a\u2135b\n\U0001F338c", false, "a?b\n??c|"},
      {"床前|\n明月", "\u2135", true, "床前?|\n明月"},
      {"ab|", "中", false, "ab中|"},
  };
  for (const Case& c : cases) {
    MemoScene s;
    QString before = QString::fromUtf8(c.before), shown = QString::fromUtf8(c.shown);
    // indexOf and QTextCursor both count UTF-16 units, with a line break as one, so the index
    // serves as a cursor position. It has to be read before the marker is removed.
    const int cursorBefore = static_cast<int>(before.indexOf(QChar(u'|')));
    const int cursorAfter = static_cast<int>(shown.indexOf(QChar(u'|')));
    before.remove(QChar(u'|'));
    shown.remove(QChar(u'|'));
    // Gives the memo's form of a box text: CR LF breaks, in GBK. The parameter is taken by value
    // because replace changes the string in place.
    auto held = [](QString text) { return qtext::ToAnsi(text.replace(QChar(u'\n'), QStringLiteral("\r\n"))); };
    s.memo.SetText(held(before));
    // Setting a non-empty starting text fires a change of its own, which must not be counted with
    // the edit's.
    s.changes.clear();
    QTextCursor cursor = s.Edit()->textCursor();
    cursor.setPosition(cursorBefore);
    // textCursor() returns a copy, so the moved cursor has to be handed back to the box.
    s.Edit()->setTextCursor(cursor);
    if (c.typed) {
      s.Type(0, QString::fromUtf8(c.insert));
    } else {
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.insert));
      s.Edit()->paste();
    }
    EXPECT_EQ(s.Edit()->toPlainText(), shown) << c.insert;
    EXPECT_EQ(s.Edit()->textCursor().position(), cursorAfter) << c.insert;
    EXPECT_EQ(s.memo.Text(), held(shown)) << c.insert;
    EXPECT_EQ(s.changes, std::vector<AnsiString>{held(shown)}) << c.insert;
    s.Edit()->undo();
    EXPECT_EQ(s.Edit()->toPlainText(), before) << c.insert;
  }
}

TEST(Memo, LinesSplitAtLineBreaks) {
  struct Case {
    AnsiString text;
    std::vector<AnsiString> lines;
  };
  // A break ends a line rather than starting another: a trailing one adds no empty line, and a
  // lone one gives a single empty line. CR LF counts as one break, but a bare CR or LF splits too.
  for (const Case& c : {Case{"", {}},
                        Case{"a", {"a"}},
                        Case{"a\r\nb", {"a", "b"}},
                        Case{"a\r\n", {"a"}},
                        Case{"\r\n", {""}},
                        Case{"a\r\n\r\nb\r\n", {"a", "", "b"}},
                        Case{"a\nb\rc", {"a", "b", "c"}}}) {
    MemoScene s;
    s.memo.SetText(c.text);
    EXPECT_EQ(s.memo.Lines(), c.lines) << c.text;
  }
}

TEST(Memo, ALongLineIsItsFirst4096Bytes) {
  MemoScene s;
  AnsiString longLine(5000, 'x');
  s.memo.SetText(longLine + "\r\nshort");
  auto lines = s.memo.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], AnsiString(4096, 'x'));
  EXPECT_EQ(lines[1], "short");
  // A double-byte character across the limit is cut, without harm.
  AnsiString han = "x";
  // The leading x puts the two-byte characters at odd offsets. The limit then holds x, 2047 whole
  // characters (4094 bytes) and the first byte of the next: 1 + 4094 + 1 = 4096.
  for (int i = 0; i < 3000; ++i) han += gbk::FromUtf8("中");
  s.memo.SetText(han);
  lines = s.memo.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 4096u);
  EXPECT_EQ(lines[0], han.substr(0, 4096));
}

TEST(Memo, LeavingTheFocusRunsOnExit) {
  MemoScene s;
  int exits = 0;
  s.memo.OnExit = [&] { ++exits; };
  // This reason means the whole window lost activation, not that the user moved to another
  // control, so OnExit stays silent. The Tab reason below does count as leaving.
  QFocusEvent toWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(s.memo.Widget(), &toWindow);
  EXPECT_EQ(exits, 0);
  QFocusEvent toControl(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(s.memo.Widget(), &toControl);
  EXPECT_EQ(exits, 1);
}

}  // namespace
