// The main window's events through its real controls: clicks on buttons and menu items, keys,
// mouse and focus events of Qt, and states set from code; and the layout scaled to the screen.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <functional>

#include "tests/app/ControlBox.h"
#include "tests/app/MainwinFixture.h"

// Qt's own entry for a key event as the window system reports it: the shortcut map sees it
// first, then the focus widget.
Q_GUI_EXPORT bool qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

std::string Utf8(const WideString& s) { return gbk::Utf16ToUtf8(s); }

// Fixture for tests that drive the real window. It leans on two observations. A render shows as a
// changed size of the text layer, through ArmRender and Rendered, and a dialog shows as a record
// in TestUi(), which also hands out the queued answers.
class WindowEvents : public MainwinTest {
 protected:
  // Three poems of one dynasty and one metre; the first is shown at start.
  void StartWithPoems() {
    // The collection has to be on disk before Start, because the window reads it while starting.
    // One dynasty and one metre for the three poems mean that either grouping puts them under a
    // single heading.
    WriteFile("poem.xml", Collection({{"静夜思", "李白", "唐", "五言绝句", "床前明月光，\n疑是地上霜。"},
                                      {"春晓", "孟浩然", "唐", "五言绝句", "春眠不觉晓，\n处处闻啼鸟。"},
                                      {"登鹳雀楼", "王之涣", "唐", "五言绝句", "白日依山尽，\n黄河入海流。"}}));
    Start();
  }

  // The dialog records in TestUi() are emptied after the base set-up, so that checks such as
  // modalForms.back() or colorRequests.empty() speak only of what happened since. Scaling also
  // calls this by hand between its two windows.
  void SetUp() override {
    MainwinTest::SetUp();
    TestUi().modalForms.clear();
    TestUi().colorRequests.clear();
  }

  // Activation comes back from the window system as an event, so the queue is pumped for up to 100
  // rounds until Qt reports the window as active. Focus depends on this, because Qt has no focus
  // widget without an active window.
  void ShowActive() {
    win->Show();
    QWidget* top = win->Widget();
    top->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != top; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), top);
  }

  // Needs ShowActive first. A failed ASSERT leaves only this helper, and the calling test runs on
  // with the failure recorded.
  void Focus(TControl& control) {
    control.Widget()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control.Widget());
  }

  // Presses and releases key with Ctrl held. The events go to the native window and not to a
  // control, so the shortcut map gets its turn. The window must have been shown before, since
  // windowHandle() is null until the native window exists.
  void PressKeys(int key, const QString& text) {
    QWindow* window = win->Widget()->windowHandle();
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::ControlModifier, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::ControlModifier, text);
  }

  // The text layer gets a size no render gives it; a render sizes it to the text block again.
  void ArmRender() { win->TextImage->SetBounds(3, 3, 7, 7); }
  // Pairs with ArmRender, which has to run just before the action under test. One changed side is
  // enough, and the position is not looked at, so a mere move of the layer does not count as a
  // render.
  bool Rendered() const { return win->TextImage->Width() != 7 || win->TextImage->Height() != 7; }

  // Walks the nodes in tree order and returns the first whose label matches, or a null node when
  // none does.
  TTreeNode FindNode(const char* utf8) const {
    for (TTreeNode n = win->PoemTree->GetFirstNode(); !n.IsNull(); n = n.GetNext()) {
      if (gbk::ToUtf8(n.Text()) == utf8) return n;
    }
    return TTreeNode();
  }

  // Tells which grouping the tree has: a dynasty name comes first in one, a metre name in the
  // other. The tree must have at least one node.
  std::string FirstTopLevelLabel() const { return gbk::ToUtf8(win->PoemTree->GetFirstNode().Text()); }

  // The file dialog the last event asked for (answered with a cancel).
  const TFileDialogRequest& LastFileRequest() const { return TestUi().fileRequests.back(); }
};

// Delivers the event straight to the widget and returns once it has been handled, so no event loop
// is needed. As in Qt, button is the one that caused the event and held is the state after it: a
// release passes NoButton as held, a move passes NoButton as button.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void Click(TControl& control, Qt::MouseButton button) {
  SendMouse(control.Widget(), QEvent::MouseButtonPress, {4, 4}, button, button);
  SendMouse(control.Widget(), QEvent::MouseButtonRelease, {4, 4}, button, Qt::NoButton);
}

// A drag with the left button from (5, 5) by (dx, dy), then a move without a button.
void Drag(TControl& control, int dx, int dy) {
  // The last move checks that the release really ended the drag. If the control still followed the
  // mouse, the jump from (5, 5) to (40, 40) would shift it again and the position checks of the
  // caller would fail.
  QWidget* w = control.Widget();
  SendMouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseMove, {5 + dx, 5 + dy}, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, {5 + dx, 5 + dy}, Qt::LeftButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::NoButton);
}

// Sends a bare key press to the control itself, whatever has the focus. Unlike PressKeys, it goes
// past the shortcut map and sends no release.
void Key(TControl& control, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(control.Widget(), &press);
}

}  // namespace

// The state of a button that stays pressed cannot show whether its handler ran, so each click is
// judged by a side effect: a render for the text direction, a lost selection for the grouping.
TEST_F(WindowEvents, AClickOnThePressedButtonOfAPairKeepsItPressedAndStillRuns) {
  StartWithPoems();
  ASSERT_TRUE(win->VTextBtn->Down());
  ArmRender();
  win->VTextBtn->Click();
  EXPECT_TRUE(win->VTextBtn->Down());
  EXPECT_FALSE(win->HTextBtn->Down());
  EXPECT_TRUE(Rendered());

  // The grouping pair: the tree is built again, which drops the selection of a shown poem.
  ASSERT_TRUE(win->ToolButton3->Down());
  ASSERT_FALSE(win->PoemTree->Selected().IsNull());
  // The count before the click is compared with the one after it, so a rebuild that appended to
  // the old nodes or left the tree short would be noticed.
  const int nodes = win->PoemTree->Count();
  win->ToolButton3->Click();
  EXPECT_TRUE(win->ToolButton3->Down());
  EXPECT_FALSE(win->ToolButton4->Down());
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
  EXPECT_EQ(win->PoemTree->Count(), nodes);

  // A click on the released one of a pair moves the press over before its handler runs.
  win->ToolButton4->Click();
  EXPECT_TRUE(win->ToolButton4->Down());
  EXPECT_FALSE(win->ToolButton3->Down());
  EXPECT_EQ(FirstTopLevelLabel(), "五言绝句");
  EXPECT_TRUE(Messages().empty());
}

// A click on a zoom item toggles its mark and takes the mark from the others, while the zoom is
// set whichever way the mark went. N301 sets its zoom but leaves the marks alone.
TEST_F(WindowEvents, ZoomItemsCheckThemselvesExceptTenPercent) {
  Start();
  TMenuItem* const zooms[] = {win->N301, win->N31,  win->N302, win->N401,  win->N501,  win->N601,
                              win->N701, win->N801, win->N901, win->N1001, win->N1201, win->N1501};
  // Returns the marked items in the order of zooms, so one comparison shows both that the right
  // item is marked and that no other is.
  auto checkedItems = [&] {
    std::vector<TMenuItem*> marked;
    for (TMenuItem* item : zooms)
      if (item->Checked()) marked.push_back(item);
    return marked;
  };
  // The steps build on each other and must stay in order. N1001 is marked at start, so its first
  // click clears the mark and leaves {}, and the second sets it again. N301 then leaves it on
  // N1001, and N31 takes it over.
  struct Step {
    const char* name;
    TMenuItem* item;
    double zoom;
    std::vector<TMenuItem*> checkedAfter;
  } steps[] = {
      {"N1001 while checked", win->N1001, 1.0, {}},
      {"N1001 again", win->N1001, 1.0, {win->N1001}},
      {"N301", win->N301, 0.1, {win->N1001}},
      {"N31", win->N31, 0.2, {win->N31}},
      {"N302", win->N302, 0.3, {win->N302}},
      {"N401", win->N401, 0.4, {win->N401}},
      {"N501", win->N501, 0.5, {win->N501}},
      {"N601", win->N601, 0.6, {win->N601}},
      {"N701", win->N701, 0.7, {win->N701}},
      {"N801", win->N801, 0.8, {win->N801}},
      {"N901", win->N901, 0.9, {win->N901}},
      {"N1201", win->N1201, 1.2, {win->N1201}},
      {"N1501", win->N1501, 1.5, {win->N1501}},
      {"N301 once more", win->N301, 0.1, {win->N1501}},
  };
  for (const Step& s : steps) {
    // Without this reset, a click that did nothing would pass wherever two steps in a row expect
    // the same zoom, as the two on N1001 do with 1.0.
    win->FZoom = 7.0;  // a value no item sets
    s.item->Click();
    EXPECT_EQ(win->FZoom, s.zoom) << s.name;
    EXPECT_EQ(checkedItems(), s.checkedAfter) << s.name;
  }
  EXPECT_TRUE(Messages().empty());
}

// The three fixed sizes and the custom item share one mark. The custom item asks for a size on
// each click, even when that click clears its own mark.
TEST_F(WindowEvents, ResolutionItemsAreOneGroupAcrossTheSeparator) {
  Start();
  int asked = 0;
  // Stands in for the user in the size dialog: fills in 1280 by 720, presses its button and
  // answers mrOk. The counter tells a size that was asked for again from one that was merely kept.
  TestUi().onModal = [&](TForm& form) {
    EXPECT_EQ(&form, sizeForm.get());
    ++asked;
    sizeForm->CusWidthEdt->SetText("1280");
    sizeForm->CusHeightEdt->SetText("720");
    sizeForm->Button1Click();
    return mrOk;
  };
  // Each row starts from the state the row before left, and asked is a running total. In "custom
  // while checked" the click takes the mark away, so no item is marked, yet the dialog appears a
  // third time and the size stays 1280 by 720.
  struct Step {
    const char* name;
    TMenuItem* item;
    int width, height;
    std::vector<bool> marks;  // mnuLarge, mnuMid, mnuLittle, CustomScreenSizeMnu
    int asked;
  } steps[] = {
      {"start", nullptr, 1024, 768, {true, false, false, false}, 0},
      {"custom", win->CustomScreenSizeMnu, 1280, 720, {false, false, false, true}, 1},
      {"800X600", win->mnuMid, 800, 600, {false, true, false, false}, 1},
      {"custom again", win->CustomScreenSizeMnu, 1280, 720, {false, false, false, true}, 2},
      {"custom while checked", win->CustomScreenSizeMnu, 1280, 720, {false, false, false, false}, 3},
      {"640X480", win->mnuLittle, 640, 480, {false, false, true, false}, 3},
      {"1024X768", win->mnuLarge, 1024, 768, {true, false, false, false}, 3},
  };
  for (const Step& s : steps) {
    // The "start" row has no item and checks the state before any click.
    if (s.item) s.item->Click();
    EXPECT_EQ(win->FWallpaperWidth, s.width) << s.name;
    EXPECT_EQ(win->FWallpaperHeight, s.height) << s.name;
    EXPECT_EQ((std::vector<bool>{win->mnuLarge->Checked(), win->mnuMid->Checked(), win->mnuLittle->Checked(),
                                 win->CustomScreenSizeMnu->Checked()}),
              s.marks)
        << s.name;
    EXPECT_EQ(asked, s.asked) << s.name;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowEvents, PictureShortcutsWorkWithTheFocusAnywhere) {
  StartWithPoems();
  ShowActive();
  // A text box, a drop-down list and a tree each handle keys of their own, so each could swallow
  // the shortcut if it saw the key first.
  TControl* const places[] = {win->Memo1, win->FontBox, win->PoemTree};
  for (TControl* place : places) {
    Focus(*place);
    const std::string memo = win->Memo1->Text();
    TestUi().fileRequests.clear();
    // One cancel for each of the two dialogs, in the order in which the keys open them. A cancel
    // ends the command without a file being read or written.
    TestUi().fileAnswers = {std::nullopt, std::nullopt};
    // Ctrl with a letter carries a control character as its text: O is the 15th letter, hence
    // 0x0f, and S the 19th, hence 0x13.
    PressKeys(Qt::Key_O, QString(QChar(0x0f)));
    PressKeys(Qt::Key_S, QString(QChar(0x13)));
    // An assertion and not an expectation, because the two requests are indexed below.
    ASSERT_EQ(TestUi().fileRequests.size(), 2u);
    const TFileDialogRequest& open = TestUi().fileRequests[0];
    EXPECT_EQ(open.kind, TFileDialogKind::Open);
    EXPECT_EQ(Utf8(open.title), "选择前景图片");
    EXPECT_EQ(open.filter, win->OpenPictureDialog1->Filter);
    const TFileDialogRequest& save = TestUi().fileRequests[1];
    EXPECT_EQ(save.kind, TFileDialogKind::Save);
    EXPECT_EQ(Utf8(save.filter), "BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg");
    EXPECT_EQ(Utf8(save.defaultExt), "bmp");
    EXPECT_EQ(win->Memo1->Text(), memo);  // the keys did not reach the text box
  }
  EXPECT_TRUE(Messages().empty());
}

// Setters called from code must change the control without running the handler that a user's click
// or choice would run. Otherwise loading settings or syncing buttons would set off renders,
// rebuilds or dialogs.
TEST_F(WindowEvents, StatesSetFromCodeFireNothing) {
  StartWithPoems();
  ShowActive();
  // The took function proves that the setter had its effect, since silence after a setter that did
  // nothing would mean nothing. The last row sets the text already there, so it has nothing to
  // prove and returns true.
  struct Row {
    const char* name;
    std::function<void()> set;
    std::function<bool()> took;
  } rows[] = {
      {"FontSizeBox index", [&] { win->FontSizeBox->SetItemIndex(0); }, [&] { return win->FontSizeBox->ItemIndex() == 0; }},
      {"LineBlankBox index", [&] { win->LineBlankBox->SetItemIndex(0); }, [&] { return win->LineBlankBox->ItemIndex() == 0; }},
      {"FontBox index", [&] { win->FontBox->SetItemIndex(1); }, [&] { return win->FontBox->ItemIndex() == 1; }},
      {"BoldBtn down", [&] { win->BoldBtn->SetDown(true); }, [&] { return win->BoldBtn->Down(); }},
      {"ItalicBtn down", [&] { win->ItalicBtn->SetDown(true); }, [&] { return win->ItalicBtn->Down(); }},
      {"UnderlineBtn down", [&] { win->UnderlineBtn->SetDown(true); }, [&] { return win->UnderlineBtn->Down(); }},
      {"HTextBtn down", [&] { win->HTextBtn->SetDown(true); },
       [&] { return win->HTextBtn->Down() && !win->VTextBtn->Down(); }},
      {"SymbolBtn up", [&] { win->SymbolBtn->SetDown(false); }, [&] { return !win->SymbolBtn->Down(); }},
      {"ToolButton4 down", [&] { win->ToolButton4->SetDown(true); },
       [&] { return win->ToolButton4->Down() && !win->ToolButton3->Down(); }},
      {"BgColorPanel colour", [&] { win->BgColorPanel->SetColor(0x123456); },
       [&] { return win->BgColorPanel->Color() == 0x123456; }},
      {"FontColorPanel colour", [&] { win->FontColorPanel->SetColor(0x0000FF); },
       [&] { return win->FontColorPanel->Color() == 0x0000FF; }},
      {"PreViewPanel colour", [&] { win->PreViewPanel->SetColor(0x00FF00); },
       [&] { return win->PreViewPanel->Color() == 0x00FF00; }},
      {"N501 mark", [&] { win->N501->SetChecked(true); }, [&] { return win->N501->Checked() && !win->N1001->Checked(); }},
      {"mnuMid mark", [&] { win->mnuMid->SetChecked(true); }, [&] { return win->mnuMid->Checked(); }},
      {"Memo1 same text", [&] { win->Memo1->SetText(win->Memo1->Text()); }, [] { return true; }},
  };
  // A rebuild of the tree drops the selection, so an unchanged selected node stands for a tree
  // that was left alone.
  const TTreeNode selected = win->PoemTree->Selected();
  const std::string memo = win->Memo1->Text();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ArmRender();
    r.set();
    EXPECT_TRUE(r.took());
    EXPECT_FALSE(Rendered());
    EXPECT_EQ(win->PoemTree->Selected(), selected);  // no rebuild of the tree
    EXPECT_EQ(win->Memo1->Text(), memo);
  }
  // The rows marked N501 and mnuMid, yet the zoom and the wallpaper width are still those of the
  // start: the mark moved and the command did not run.
  EXPECT_EQ(win->FZoom, 1.0);
  EXPECT_EQ(win->FWallpaperWidth, 1024);
  EXPECT_TRUE(TestUi().fileRequests.empty());
  EXPECT_TRUE(TestUi().colorRequests.empty());
  EXPECT_TRUE(TestUi().modalForms.empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowEvents, ANewTextInTheTextBoxRendersBeforeTheSetterReturns) {
  Start();
  int changes = 0;
  // The window's own handler is kept and called from the counting one. Replacing it outright would
  // count changes but stop the renders that the steps also check.
  auto bound = win->Memo1->OnChange;
  win->Memo1->OnChange = [&] {
    ++changes;
    bound();
  };
  // Only a real change fires. The second "abc" leaves the count at 1 and renders nothing, and
  // clearing the box counts as a change once, the first time.
  struct Step {
    const char* text;
    int changes;
    bool renders;
  } steps[] = {{"abc", 1, true}, {"abc", 1, false}, {"abc\r\ndef", 2, true}, {"", 3, true}, {"", 3, false}};
  for (const Step& s : steps) {
    ArmRender();
    win->Memo1->SetText(s.text);
    EXPECT_EQ(changes, s.changes) << s.text;
    // Read straight after the setter with no events processed in between, so a render put off to
    // the event loop would show as false here.
    EXPECT_EQ(Rendered(), s.renders) << s.text;
  }
  EXPECT_TRUE(Messages().empty());
}

// One row for each bound event: fire sets it off through the control and check looks for an effect
// of its handler. The rows share one window and run in order, and some rely on what an earlier one
// left behind.
TEST_F(WindowEvents, EveryBindingRunsItsHandler) {
  StartWithPoems();
  ShowActive();
  TPreWin& w = *win;
  auto& ui = TestUi();
  // Queues a single cancel just before the click. The loop at the end checks that the queue is
  // empty again, which shows that a file dialog really opened and took the answer.
  auto cancelFile = [&] { ui.fileAnswers.push_back(std::nullopt); };
  // Wraps an action so that the layer is armed right before it runs and not when the table is
  // built. The action is captured by value because the parameter is gone by the time the row
  // fires.
  auto rendersOn = [&](std::function<void()> act) {
    return [this, act] {
      ArmRender();
      act();
    };
  };
  auto rendered = [this] { EXPECT_TRUE(Rendered()); };
  auto opensPicture = [&] { EXPECT_EQ(Utf8(LastFileRequest().title), "选择前景图片"); };
  auto savesPicture = [&] {
    EXPECT_EQ(LastFileRequest().kind, TFileDialogKind::Save);
    EXPECT_EQ(LastFileRequest().filter, w.SavePictureDialog1->Filter);
  };
  auto choosesXml = [&] { EXPECT_EQ(Utf8(LastFileRequest().filter), "XML文件|*.xml"); };
  // Enables the picture layer first, so that finding it disabled afterwards is the work of the
  // click. Two menu items share this, and the second would otherwise find the layer already
  // disabled.
  auto removesPicture = [&](TMenuItem* item) {
    return [&w, item] {
      w.FrontImage->SetEnabled(true);
      item->Click();
    };
  };
  auto wallpaper = [&](int width, int height) {
    return [&w, width, height] {
      EXPECT_EQ(w.FWallpaperWidth, width);
      EXPECT_EQ(w.FWallpaperHeight, height);
    };
  };
  // Remembered for the help row, which changes the current directory for the length of its click.
  const std::filesystem::path cwd = std::filesystem::current_path();

  struct Row {
    const char* binding;
    std::function<void()> fire;
    std::function<void()> check;
  } rows[] = {
      {"ShowPanel resize: the preview is fitted", [&] { SetShowPanelSize(400, 300); },
       [&] {
         // The height is the limit here: 300 less 5 above and below gives 290, and 290 x 1024 /
         // 768 is 386.67, cut to 386. Centred in 400 that leaves (400 - 386) / 2 = 7 on the left.
         // The scale is 290 / 768, taken from the side that limits.
         EXPECT_EQ((std::vector<int>{w.PreViewPanel->Left(), w.PreViewPanel->Top(), w.PreViewPanel->Width(),
                                     w.PreViewPanel->Height()}),
                   (std::vector<int>{7, 5, 386, 290}));
         EXPECT_DOUBLE_EQ(w.FScale, 290.0 / 768);
       }},
      {"PreViewPanel resize: picture sized, text rendered",
       rendersOn([&] {
         // The picture layer gets a size first, so that the zeros in the check come from the
         // resize handler. Widening the panel by 10 is what sets the handler off.
         w.FrontImage->SetBounds(10, 10, 50, 50);
         w.PreViewPanel->SetWidth(w.PreViewPanel->Width() + 10);
       }),
       [&] {
         EXPECT_EQ(w.FrontImage->Width(), 0);  // no picture
         EXPECT_EQ(w.FrontImage->Height(), 0);
         rendered();
       }},
      {"FrontImage mouse down, move, up: drag",
       [&] {
         w.FrontImage->SetBounds(10, 10, 60, 60);
         // From (10, 10) the drag by (10, 20) must end at (20, 30). The layer is 60 pixels square,
         // so the closing move to (40, 40) in Drag still falls inside it.
         Drag(*w.FrontImage, 10, 20);
       },
       [&] {
         EXPECT_EQ(w.FrontImage->Left(), 20);
         EXPECT_EQ(w.FrontImage->Top(), 30);
         EXPECT_FALSE(w.FFrontDragging);
       }},
      {"TextImage mouse down, move, up: drag",
       [&] {
         w.TextImage->SetBounds(10, 10, 60, 60);
         Drag(*w.TextImage, -4, 6);
       },
       [&] {
         EXPECT_EQ(w.TextImage->Left(), 6);
         EXPECT_EQ(w.TextImage->Top(), 16);
         EXPECT_FALSE(w.FTextDragging);
       }},
      {"FrontImage right click: its pop-up menu",
       [&] { Click(*w.FrontImage, Qt::RightButton); },
       [&] {
         // The menu is still open after the click returned, so it was shown without blocking. It
         // is hidden again because an open pop-up would hold the input that later rows need.
         EXPECT_TRUE(w.FrontImgPop->QtMenu()->isVisible());
         w.FrontImgPop->QtMenu()->hide();
       }},
      {"TextImage right click: its pop-up menu",
       [&] { Click(*w.TextImage, Qt::RightButton); },
       [&] {
         EXPECT_TRUE(w.TextPop->QtMenu()->isVisible());
         w.TextPop->QtMenu()->hide();
       }},
      {"BgColorPanel click",
       [&] {
         ui.colorAnswers.push_back(0x102030);
         Click(*w.BgColorPanel, Qt::LeftButton);
       },
       [&] {
         // The chosen background goes to two places, the panel that shows the choice and the
         // preview itself.
         EXPECT_EQ(w.BgColorPanel->Color(), 0x102030u);
         EXPECT_EQ(w.PreViewPanel->Color(), 0x102030u);
       }},
      {"FontColorPanel click",
       rendersOn([&] {
         ui.colorAnswers.push_back(0x0000C0);
         Click(*w.FontColorPanel, Qt::LeftButton);
       }),
       [&] {
         EXPECT_EQ(w.FontColorPanel->Color(), 0x0000C0u);
         rendered();
       }},
      {"FontBox draws its items", [] {},
       [&] {
         TOwnerDrawState state;
         state.Selected = true;
         // The pixel read is the bottom right corner of the 120 by 20 image, the last valid one.
         // The null check before it guards the access.
         const QImage item = w.FontBox->RenderItem(0, QSize(120, 20), state);
         ASSERT_FALSE(item.isNull());
         EXPECT_EQ(item.pixel(119, 19), qRgb(255, 255, 255));  // white also when highlighted
       }},
      {"FontBox item picked", rendersOn([&] { Key(*w.FontBox, Qt::Key_Down); }), rendered},
      {"FontSizeBox item picked", rendersOn([&] { Key(*w.FontSizeBox, Qt::Key_Down); }),
       [&] {
         // The Down key picks the entry after the current one, so this value depends on the size
         // set at start and on no earlier row changing it.
         EXPECT_EQ(w.FontSizeBox->Text(), "22");
         rendered();
       }},
      {"LineBlankBox item picked", rendersOn([&] { Key(*w.LineBlankBox, Qt::Key_Down); }),
       [&] {
         EXPECT_EQ(w.LineBlankBox->Text(), "8");
         rendered();
       }},
      {"Memo1 typed into", rendersOn([&] { Key(*w.Memo1, Qt::Key_A, "a"); }),
       [&] {
         EXPECT_NE(w.Memo1->Text().find('a'), std::string::npos);
         rendered();
       }},
      {"Memo1 left",
       [&] {
         // Armed between the two focus changes, so only a render caused by leaving the text box is
         // seen, not one from entering it.
         Focus(*w.Memo1);
         ArmRender();
         Focus(*w.FontBox);
       },
       rendered},
      {"PoemTree selection", [&] { w.PoemTree->Select(FindNode("春晓")); },
       [&] {
         EXPECT_EQ(gbk::ToUtf8(w.StatusBar1->PanelText(2)), "孟浩然");
         EXPECT_EQ(gbk::ToUtf8(w.StatusBar1->PanelText(3)), "春晓");
         // The file holds bare line feeds while the text box gives back CR LF, so the expected
         // text differs from the one written in StartWithPoems.
         EXPECT_EQ(MemoUtf8(), "春眠不觉晓，\r\n处处闻啼鸟。");
       }},
      {"SymbolBtn click", [&] { w.SymbolBtn->Click(); },
       [&] {
         // Relies on the row before, whose poem contains the comma that must now be gone.
         EXPECT_FALSE(w.SymbolBtn->Down());
         EXPECT_EQ(MemoUtf8().find("，"), std::string::npos);
       }},
      {"ToolButton4 click", [&] { w.ToolButton4->Click(); }, [&] { EXPECT_EQ(FirstTopLevelLabel(), "五言绝句"); }},
      {"ToolButton3 click", [&] { w.ToolButton3->Click(); }, [&] { EXPECT_EQ(FirstTopLevelLabel(), "先秦"); }},
      {"SearchBtn click", [&] { w.SearchBtn->Click(); },
       [&] { EXPECT_EQ(ui.modalForms.back(), static_cast<TForm*>(searchForm.get())); }},
      {"ToolButton1 click", [&] { cancelFile(); w.ToolButton1->Click(); }, choosesXml},
      {"ToolButton6 click", [&] { cancelFile(); w.ToolButton6->Click(); }, opensPicture},
      {"ToolButton7 click", [&] { cancelFile(); w.ToolButton7->Click(); }, savesPicture},
      {"HTextBtn click", rendersOn([&] { w.HTextBtn->Click(); }),
       [&] {
         EXPECT_TRUE(w.HTextBtn->Down());
         EXPECT_FALSE(w.VTextBtn->Down());
         rendered();
       }},
      {"VTextBtn click", rendersOn([&] { w.VTextBtn->Click(); }), rendered},
      {"BoldBtn click", rendersOn([&] { w.BoldBtn->Click(); }), rendered},
      {"ItalicBtn click", rendersOn([&] { w.ItalicBtn->Click(); }), rendered},
      {"UnderlineBtn click", rendersOn([&] { w.UnderlineBtn->Click(); }), rendered},
      {"N21 click", [&] { cancelFile(); w.N21->Click(); }, choosesXml},
      {"N23 click", [&] { cancelFile(); w.N23->Click(); }, opensPicture},
      {"N4 click", [&] { cancelFile(); w.N4->Click(); }, opensPicture},
      {"N27 click", [&] { cancelFile(); w.N27->Click(); }, savesPicture},
      {"mnuNopicture click", removesPicture(w.mnuNopicture), [&] { EXPECT_FALSE(w.FrontImage->Enabled()); }},
      {"N19 click", removesPicture(w.N19), [&] { EXPECT_FALSE(w.FrontImage->Enabled()); }},
      {"mnuMid click", [&] { w.mnuMid->Click(); }, wallpaper(800, 600)},
      {"mnuLittle click", [&] { w.mnuLittle->Click(); }, wallpaper(640, 480)},
      {"mnuLarge click", [&] { w.mnuLarge->Click(); }, wallpaper(1024, 768)},
      {"CustomScreenSizeMnu click", [&] { w.CustomScreenSizeMnu->Click(); },
       [&] { EXPECT_EQ(ui.modalForms.back(), static_cast<TForm*>(sizeForm.get())); }},
      {"N6 click",
       [&] {
         // Gives the layer a known size, which the N7 row uses too. In a preview 386 wide, for
         // example, the left edge lands at (386 - 100) / 2 = 143.
         w.FrontImage->SetBounds(0, 0, 100, 40);
         w.N6->Click();
       },
       [&] { EXPECT_EQ(w.FrontImage->Left(), (w.PreViewPanel->Width() - 100) / 2); }},
      {"N7 click", [&] { w.N7->Click(); },
       [&] { EXPECT_EQ(w.FrontImage->Top(), (w.PreViewPanel->Height() - 40) / 2); }},
      {"N18 click",
       [&] {
         // The same arrangement for the text layer: the N17 row counts on the height of 20 set
         // here.
         w.TextImage->SetBounds(0, 0, 30, 20);
         w.N18->Click();
       },
       [&] { EXPECT_EQ(w.TextImage->Left(), (w.PreViewPanel->Width() - 30) / 2); }},
      {"N17 click", [&] { w.N17->Click(); },
       [&] { EXPECT_EQ(w.TextImage->Top(), (w.PreViewPanel->Height() - 20) / 2); }},
      {"N13 click: the help file",
       [&] {
         WriteFile("pelorin.chm", "help");
         // The help file lies in the test's own directory, which is made current only for the
         // click. The old directory is restored before the check, so a failed check cannot leave
         // it changed.
         std::filesystem::current_path(dir);
         w.N13->Click();
         std::filesystem::current_path(cwd);
       },
       [&] {
         ASSERT_FALSE(launched.empty());
         EXPECT_NE(launched.back().find("pelorin.chm"), std::string::npos);
       }},
      {"N14 click: the web site", [&] { w.N14->Click(); },
       [&] {
         ASSERT_FALSE(launched.empty());
         EXPECT_NE(launched.back().find(kMakerWebAddress), std::string::npos);
       }},
      {"AboutMnu click", [&] { w.AboutMnu->Click(); },
       [&] { EXPECT_EQ(ui.modalForms.back(), static_cast<TForm*>(aboutBox.get())); }},
  };
  // Answers are checked after each row, not once at the end, so that a dialog that failed to open
  // is reported under its own binding and cannot pass its answer on to the next row.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.binding);
    r.fire();
    r.check();
    EXPECT_TRUE(ui.fileAnswers.empty());
    EXPECT_TRUE(ui.colorAnswers.empty());
  }
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(WindowEvents, ExitWritesTheSettingsAndClosesTheWindow) {
  Start();
  ShowActive();
  // Checked before the click, so that the file found afterwards must have been written on exit.
  ASSERT_FALSE(std::filesystem::exists(dir / "Pelorin.ini"));
  win->N25->Click();
  EXPECT_TRUE(std::filesystem::exists(dir / "Pelorin.ini"));
  EXPECT_FALSE(win->Widget()->isVisible());
  EXPECT_TRUE(Messages().empty());
}

namespace {

constexpr int kDesignWidth = 1024;

// A design edge at screen width m: v x m / 1024 to the nearest whole pixel, halves away from zero.
int Edge(int v, int m) {
  // Dividing by 1024 is exact in a double, so halves are true halves: 2 at width 1280 is 2.5 and
  // gives 3, and -2 gives -3. Adding 0.5 and flooring alone would turn -2.5 into -2, hence the
  // separate branch.
  const double x = static_cast<double>(v) * m / kDesignWidth;
  return static_cast<int>(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

// Scales the edges and takes the size as their difference, so that controls that touch in the
// design still touch. At 1280, left 2 and width 2 become edges 3 and 5, thus width 2, while
// scaling the width itself would give 3.
Box Scaled(const Box& f, int m) {
  const int l = Edge(f.left, m), t = Edge(f.top, m);
  return {l, t, Edge(f.left + f.width, m) - l, Edge(f.top + f.height, m) - t};
}

// Every control of a window in creation order, parents before children.
void Collect(const TWinControl& parent, std::vector<const TControl*>& out) {
  // Depth first, appending to out and leaving out the parent itself. The scaling test pairs
  // controls of two windows by their index, so the order must depend only on how the window is
  // built.
  for (const TControl* c : parent.Controls()) {
    out.push_back(c);
    if (auto* inner = dynamic_cast<const TWinControl*>(c)) Collect(*inner, out);
  }
}

// A window's layout as plain values, so it outlives the window it was read from. Both lists use
// the index order of Collect.
struct Design {
  std::vector<Box> frames;
  std::vector<int> ownFontSizes;  // 0 for a control that takes its parent's font
  int windowFontSize;
};

Design Record(const TPreWin& w) {
  std::vector<const TControl*> controls;
  Collect(w, controls);
  Design d;
  for (const TControl* c : controls) {
    d.frames.push_back(BoxOf(*c));
    auto* f = dynamic_cast<const TFontControl*>(c);
    d.ownFontSizes.push_back(f && !f->ParentFont() ? f->Font().Size() : 0);
  }
  // The cast only serves to reach Font() through a const window; nothing is changed.
  d.windowFontSize = const_cast<TPreWin&>(w).Font().Size();
  return d;
}

}  // namespace

// The parameter is the screen width in pixels.
class Scaling : public WindowEvents, public ::testing::WithParamInterface<int> {};

// Opens the window twice, first at the design width to record the layout and then at the width
// under test, and compares the controls one by one. The expected values come from the recorded
// window, not from a list kept here.
TEST_P(Scaling, EveryEdgeAndOwnFontFollowsTheScreenWidth) {
  Start({kDesignWidth, 768, 96, 32});
  const Box window = BoxOf(*win);
  // The layout as it stands when the controls are scaled: in the window's design size.
  win->SetBounds(window.left, window.top, 779, 502);
  const Design design = Record(*win);
  // Called by hand to get a fresh window within one test. The framework's own TearDown then closes
  // the second one.
  TearDown();
  SetUp();

  const int m = GetParam();
  Start({m, 768, 96, 32});
  TPreWin& w = *win;
  EXPECT_EQ(BoxOf(w), window);  // the window's own place and size are the settings'
  EXPECT_EQ(w.TopCtrlBar->Width(), w.ClientWidth());
  EXPECT_EQ(w.Font().Size(), Edge(design.windowFontSize, m));

  std::vector<const TControl*> controls;
  Collect(w, controls);
  // Must stop the test on a mismatch, since the index below is used for both lists.
  ASSERT_EQ(controls.size(), design.frames.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const TControl& c = *controls[i];
    const Box& was = design.frames[i];
    const Box now = BoxOf(c);
    SCOPED_TRACE(testing::Message() << "control " << i << " of kind " << typeid(c).name() << " at design " << was);
    if (auto* f = dynamic_cast<const TFontControl*>(&c)) {
      // A recorded 0 means that the font comes from the parent. Scaling must keep it so, because a
      // control given its own font would no longer follow the window's.
      EXPECT_EQ(f->ParentFont(), design.ownFontSizes[i] == 0);
      if (!f->ParentFont()) {
        EXPECT_EQ(f->Font().Size(), Edge(design.ownFontSizes[i], m));
      }
    }
    if (dynamic_cast<const TToolBar*>(c.Parent())) {
      // Buttons are laid out from the bar's scaled button size.
      EXPECT_EQ(now.top, 0);
      EXPECT_EQ(now.height, Edge(was.height, m));
      // An auto-sized button takes its width from its content, so only fixed widths can be
      // compared with the scaled design.
      if (!static_cast<const TToolButton&>(c).AutoSize()) {
        EXPECT_EQ(now.width, Edge(was.width, m));
      }
    } else if (dynamic_cast<const TControlBar*>(c.Parent())) {
      // Bands are placed by their bar and hold their scaled content exactly.
      int right = 0, bottom = 0;
      // Finds the far right and bottom edges of the band's children. The band must end exactly
      // there, so that its content is neither clipped nor followed by a gap.
      for (const TControl* inner : static_cast<const TWinControl&>(c).Controls()) {
        right = std::max(right, inner->Left() + inner->Width());
        bottom = std::max(bottom, inner->Top() + inner->Height());
      }
      EXPECT_EQ(now.width, right);
      EXPECT_EQ(now.height, bottom);
      EXPECT_LE(now.top + now.height, c.Parent()->Height());
    } else {
      // Only a control without alignment owns its four edges and can be compared in full. For the
      // others the free dimension depends on the window size, which comes from the settings and
      // does not scale.
      switch (c.Align()) {
        case TAlign::None: EXPECT_EQ(now, Scaled(was, m)); break;
        // An aligned control keeps its scaled thickness and spans what its parent gives it.
        case TAlign::Top:
        case TAlign::Bottom: EXPECT_EQ(now.height, Scaled(was, m).height); break;
        case TAlign::Left:
        case TAlign::Right: EXPECT_EQ(now.width, Scaled(was, m).width); break;
        case TAlign::Client: break;  // what the others leave
      }
    }
  }

  // What the controls keep besides their bounds.
  EXPECT_EQ(w.ToolBar3->ButtonWidth(), Edge(26, m));
  EXPECT_EQ(w.ToolBar2->ButtonHeight(), Edge(19, m));
  EXPECT_EQ(w.TopCtrlBar->RowSize(), Edge(30, m));
  EXPECT_EQ(w.ControlBar1->RowSize(), Edge(26, m));
  EXPECT_EQ(w.FontBox->ItemHeight(), Edge(20, m));
  EXPECT_EQ(w.PoemTree->Indent(), Edge(19, m));
  // The first three panels are 80 wide in the design and the last is 100. At 800 that makes 62.5,
  // rounded to 63, and 78.125, rounded to 78.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.StatusBar1->PanelWidth(i), Edge(i < 3 ? 80 : 100, m)) << i;
  EXPECT_TRUE(Messages().empty());
}

// The design width itself, where nothing may move, then one wider screen with factor 1.25 and one
// narrower with 0.78125.
INSTANTIATE_TEST_SUITE_P(ScreenWidths, Scaling, ::testing::Values(1024, 1280, 800));
