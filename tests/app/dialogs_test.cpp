// The three dialogs: how the main window shows them, where they appear, the search dialog's
// confirmation and the about box's keys and scaling.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "tests/app/MainwinFixture.h"

using Dialogs = MainwinTest;

// The list is emptied before each handler and compared as a whole, so a handler that showed a
// second dialog, or the same one twice, would fail.
TEST_F(Dialogs, MenuHandlersShowTheirDialogModally) {
  Start();
  struct Case {
    void (TPreWin::*handler)();
    TForm* form;
  } cases[] = {{&TPreWin::SearchBtnClick, searchForm.get()},
               {&TPreWin::CustomScreenSizeMnuClick, sizeForm.get()},
               {&TPreWin::AboutMnuClick, aboutBox.get()}};
  for (const auto& c : cases) {
    TestUi().modalForms.clear();
    (win.get()->*c.handler)();
    EXPECT_EQ(TestUi().modalForms, std::vector<TForm*>{c.form});
  }
}

// Each dialog opens with the focus on the first control of its tab order: the size dialog on its
// button, not on the "长" edit.
TEST_F(Dialogs, OpenWithTheFocusOnTheFirstControlOfTheTabOrder) {
  Start();
  struct Case {
    TForm* form;
    TControl* first;
  } cases[] = {{sizeForm.get(), sizeForm->Button1}, {searchForm.get(), searchForm->Button1},
               {aboutBox.get(), aboutBox->OKButton}};
  for (const Case& c : cases) {
    QWidget* focused = nullptr;
    // The timer fires only once the modal loop is running. It reads the focus while the dialog is
    // open and then sets a result to end the loop, which would otherwise wait for input.
    QTimer::singleShot(0, [&] {
      focused = c.form->Widget()->focusWidget();
      c.form->SetModalResult(mrCancel);
    });
    c.form->RunModalLoop();
    EXPECT_EQ(focused, c.first->Widget()) << gbk::Utf16ToUtf8(c.form->Caption());
  }
}

TEST_F(Dialogs, AppearCentredOnTheMainWindow) {
  Start();
  win->SetBounds(120, 80, 800, 600);
  win->Show();
  for (TForm* form : std::vector<TForm*>{sizeForm.get(), searchForm.get(), aboutBox.get()}) {
    form->Show();
    // Integer division drops the odd pixel: a form 381 wide is expected at 120 + 419 / 2 = 329.
    EXPECT_EQ(form->Left(), 120 + (800 - form->Width()) / 2) << gbk::Utf16ToUtf8(form->Caption());
    EXPECT_EQ(form->Top(), 80 + (600 - form->Height()) / 2) << gbk::Utf16ToUtf8(form->Caption());
    form->Hide();
  }
}

TEST_F(Dialogs, SearchConfirmationClosesOnlyWhenTheSearchDidNotFail) {
  struct Case {
    bool collection;
    const char16_t* word;
    bool closed;
    std::vector<std::string> messages;
  } cases[] = {
      {false, u"花", false, {"No active document."}},  // the failing search skips the close
      {false, u"", true, {}},                         // an empty word searches nothing
      {true, u"花", true, {}},
  };
  for (const auto& c : cases) {
    // Written before Start, so that the collection is in the folder when the forms are created.
    if (c.collection) WriteFile("poem.xml", Collection({{"落花", "某", "唐", "s", "花落"}}));
    Start();
    searchForm->Show();
    searchForm->SearchEdt->SetText(gbk::FromUtf16(c.word));
    // Drops messages from start-up, leaving just those the click causes.
    TestUi().messages.clear();
    searchForm->Button1->Click();
    // The word reaches the main window in each case, even when the search then fails.
    EXPECT_EQ(win->FSearchWord, c.word);
    EXPECT_EQ(searchForm->Visible(), !c.closed) << c.collection;
    EXPECT_EQ(Messages(), c.messages);
    // Gives the next case new forms and an empty folder. The closing SetUp also leaves the fixture
    // ready for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Dialogs, AboutBoxIgnoresEscAndOkHidesIt) {
  Start();
  aboutBox->Show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the visibility can be checked at once.
  QCoreApplication::sendEvent(aboutBox->Widget(), &esc);
  EXPECT_TRUE(aboutBox->Visible());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(aboutBox->Widget(), &enter);
  EXPECT_FALSE(aboutBox->Visible());
  EXPECT_EQ(aboutBox->ModalResult(), mrOk);
  // Shown again because Enter has hidden it; the click is checked as a second way to close.
  aboutBox->Show();
  aboutBox->OKButton->Click();
  EXPECT_FALSE(aboutBox->Visible());
}

// The expected sizes follow screen width / 1024. At 1280 the factor is 1.25: the client width 337
// gives 421.25, so 421, and the button's left edge 131 gives 163.75, so 164. Its right edge 206
// gives 257.5, so 258, which leaves a width of 94.
TEST_F(Dialogs, AboutBoxScalesOnceAtCreation) {
  struct Case {
    int screenWidth;
    int clientWidth, clientHeight;
    int okLeft, okTop, okWidth, okHeight;
  } cases[] = {
      {1024, 337, 242, 131, 210, 75, 25},
      {800, 263, 189, 102, 164, 59, 20},  // 337 x 0.78125 = 263.28; right edge 206 -> 160.9 = 161
      {1280, 421, 303, 164, 263, 94, 31},
  };
  for (const auto& c : cases) {
    // Each case needs new forms, since a box that already exists keeps the scale it was created
    // with.
    Start({c.screenWidth, 768, 96, 32});
    EXPECT_EQ((std::vector<int>{aboutBox->ClientWidth(), aboutBox->ClientHeight(), aboutBox->OKButton->Left(),
                                aboutBox->OKButton->Top(), aboutBox->OKButton->Width(), aboutBox->OKButton->Height()}),
              (std::vector<int>{c.clientWidth, c.clientHeight, c.okLeft, c.okTop, c.okWidth, c.okHeight}))
        << c.screenWidth;
    // The size and search dialogs are not scaled.
    EXPECT_EQ(sizeForm->ClientWidth(), 224);
    EXPECT_EQ(searchForm->Width(), 381);
    TearDown();
    SetUp();
  }
}
