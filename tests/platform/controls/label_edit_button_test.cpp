// Labels, one-line edits and push buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

// Both events go through sendEvent, which delivers at once, so the click handler has run by the
// time this returns. The point is in the widget's own coordinates; mapToGlobal supplies the screen
// position the events also carry.
void ClickAt(QWidget* w, QPoint p) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

TEST(Label, ShowsItsCaptionAndRunsOnClick) {
  TForm form;
  form.SetBounds(0, 0, 300, 200);
  TLabel& label = form.Add<TLabel>();
  label.SetBounds(52, 156, 208, 20);
  label.SetCaption(u"email:someone@example.com");
  label.SetCursor(TCursor::HandPoint);
  int clicks = 0;
  label.OnClick = [&] { ++clicks; };
  EXPECT_EQ(static_cast<QLabel*>(label.Widget())->text(), QStringLiteral("email:someone@example.com"));
  EXPECT_EQ(label.Widget()->cursor().shape(), Qt::PointingHandCursor);
  ClickAt(label.Widget(), QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
  label.SetCursor(TCursor::Default);
  EXPECT_EQ(label.Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST(Label, ChangingItsFontGivesItAFontOfItsOwn) {
  TForm form;
  form.Font().SetName("MS Sans Serif");
  form.Font().SetHeight(11);
  TLabel& label = form.Add<TLabel>();
  // Reading the font changes nothing; it follows the window's font.
  EXPECT_EQ(label.Font().Height(), 11);
  EXPECT_TRUE(label.ParentFont());
  // The label's font was read just above. Had that read made a copy, the label would stay at 11
  // here instead of following to 13.
  form.Font().SetHeight(13);
  EXPECT_EQ(label.Font().Height(), 13);
  EXPECT_TRUE(label.ParentFont());

  // Writing through Font() is what detaches the label: ParentFont turns false without a call to
  // SetParentFont, and the window's later height of 19 no longer reaches it.
  label.Font().SetHeight(27);
  EXPECT_FALSE(label.ParentFont());
  EXPECT_EQ(label.Font().Name(), "MS Sans Serif");  // the rest comes from the window's font
  form.Font().SetHeight(19);
  EXPECT_EQ(label.Font().Height(), 27);
  form.Show();
  EXPECT_EQ(label.Widget()->font().pixelSize(), 27);

  // Going back to the parent font drops the label's own 27 and takes the window's present height,
  // 19.
  label.SetParentFont(true);
  EXPECT_EQ(label.Font(), form.Font());
  TFont f;
  f.SetName("Batang");
  f.SetHeight(16);
  label.SetFont(f);
  EXPECT_FALSE(label.ParentFont());
  EXPECT_EQ(label.Widget()->font().pixelSize(), 16);
  form.Hide();
}

TEST(Edit, TextIsGbkAndMaxLengthCountsCharacters) {
  TForm form;
  TEdit& edit = form.Add<TEdit>();
  edit.SetMaxLength(4);
  auto* line = static_cast<QLineEdit*>(edit.Widget());
  // Five characters go in and the limit of 4 drops the last. What stays, 12a中, is five bytes in
  // GBK, so a limit counted in bytes would have cut the Chinese character too.
  line->insert(QString::fromUtf8("12a中5"));
  EXPECT_EQ(edit.Text(), "12a" + gbk::FromUtf8("中"));
  edit.SetText(gbk::FromUtf8("长宽"));
  EXPECT_EQ(line->text(), QString::fromUtf8("长宽"));
  line->setText(QString::fromUtf8("ℵ8"));
  EXPECT_EQ(edit.Text(), "?8");
}

TEST(TabOrder, TheControlsGivenComeFirstInTheirOrder) {
  TForm form;
  TEdit& a = form.Add<TEdit>();
  TLabel& label = form.Add<TLabel>();
  TEdit& b = form.Add<TEdit>();
  TButton& c = form.Add<TButton>();
  // Controls left out of the list keep their creation order behind it: the label was made before
  // b, so they get 2 and 3.
  form.SetTabOrder({&c, &a});
  EXPECT_EQ(c.TabOrder(), 0);
  EXPECT_EQ(a.TabOrder(), 1);
  EXPECT_EQ(label.TabOrder(), 2);
  EXPECT_EQ(b.TabOrder(), 3);
  // Qt's focus chain follows: c, a, then b (the label takes no focus).
  auto next = [](QWidget* w) {
    // Qt's focus chain is a ring, so this walk ends as long as some widget in it takes Tab focus.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
  };
  EXPECT_EQ(next(c.Widget()), a.Widget());
  EXPECT_EQ(next(a.Widget()), b.Widget());
}

TEST(Button, AClickHandsItsModalResultToTheWindowThenRunsOnClick) {
  TestUi().Clear();
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  TButton& button = form.Add<TButton>();
  button.SetBounds(131, 70, 75, 25);
  button.SetCaption(u"好的");
  button.SetModalResult(mrOk);
  int seenResult = -1;
  button.OnClick = [&] {
    seenResult = form.ModalResult();
    // The exception must not reach Qt's event code. It ends as a recorded message instead, with a
    // full stop added to its text.
    throw EConvertError(u"click failed");
  };
  form.Show();
  static_cast<QPushButton*>(button.Widget())->click();
  EXPECT_EQ(seenResult, mrOk);
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"click failed."});
  EXPECT_EQ(static_cast<QPushButton*>(button.Widget())->text(), QString::fromUtf8("好的"));
  EXPECT_FALSE(static_cast<QPushButton*>(button.Widget())->autoDefault());
  button.SetDefault(true);
  EXPECT_TRUE(static_cast<QPushButton*>(button.Widget())->isDefault());
  form.Hide();
}

}  // namespace
