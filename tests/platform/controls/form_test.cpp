// Windows: closing, modal runs, placing, bounds and the default and cancel buttons.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <climits>

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Form.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Panel.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

TEST(FormClose, AFailingOnCloseKeepsTheWindowOpen) {
  TestUi().Clear();
  TForm form;
  form.SetBounds(30, 30, 300, 200);
  // Captured by reference, so the same handler first fails and later lets the window close.
  bool failing = true;
  int closes = 0;
  form.OnClose = [&] {
    ++closes;
    // The text has no full stop here; the error box shows it with one added, as the expected texts
    // below have it.
    if (failing) throw EIniFileException(u"Unable to write to /ro/Pelorin.ini");
  };
  form.Show();
  // The exception does not leave Close: it ends in the error box, and the window stays both
  // visible to Qt and Visible to the form.
  form.Close();
  EXPECT_TRUE(form.Widget()->isVisible());
  EXPECT_TRUE(form.Visible());
  // The close box asks the same way.
  QCloseEvent closeBox;
  QCoreApplication::sendEvent(form.Widget(), &closeBox);
  // A close event that is not accepted is how Qt is told to leave the window open.
  EXPECT_FALSE(closeBox.isAccepted());
  EXPECT_TRUE(form.Widget()->isVisible());
  EXPECT_EQ(TestUi().Texts(), (std::vector<std::string>{"Unable to write to /ro/Pelorin.ini.",
                                                        "Unable to write to /ro/Pelorin.ini."}));
  failing = false;
  form.Close();
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_FALSE(form.Visible());
  // Two failed attempts, by Close and by the close box, and the one that succeeded: OnClose is
  // asked anew at each attempt.
  EXPECT_EQ(closes, 3);
}

TEST(FormModal, AButtonWithAModalResultEndsTheRunAfterItsClickHandler) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  TButton& ok = form.Add<TButton>();
  ok.SetModalResult(mrOk);
  bool clicked = false;
  ok.OnClick = [&] {
    // Still true here, so the modal result takes effect after the handler has returned; the
    // handler can rely on the run being under way.
    clicked = true;
    EXPECT_TRUE(form.InModalLoop());
  };
  bool wasVisible = false;
  // RunModalLoop blocks until the run ends, so the input has to be queued before it. A timer of 0
  // ms fires once the loop processes events, when the window is already up.
  QTimer::singleShot(0, [&] {
    wasVisible = form.Widget()->isVisible() && form.Widget()->isModal();
    // The space key works on the button that has the focus. Qt clicks on the release of the key,
    // so both events are needed.
    static_cast<QWidget*>(ok.Widget())->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(ok.Widget(), &space);
    QCoreApplication::sendEvent(ok.Widget(), &spaceUp);
  });
  EXPECT_EQ(form.RunModalLoop(), mrOk);
  EXPECT_TRUE(wasVisible);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_FALSE(form.Widget()->isModal());
}

TEST(FormModal, ClosingOrHidingEndsTheRun) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  QTimer::singleShot(0, [&] { form.Close(); });
  // Close without a result of its own counts as a cancel.
  EXPECT_EQ(form.RunModalLoop(), mrCancel);
  QTimer::singleShot(0, [&] { form.Hide(); });
  // Hiding gives mrNone, although the run before ended with mrCancel: a result does not carry over
  // into the next run.
  EXPECT_EQ(form.RunModalLoop(), mrNone);
  QTimer::singleShot(0, [&] { form.SetModalResult(7); });
  // A result need not be one of the named constants; setting it ends the run and is returned
  // unchanged.
  EXPECT_EQ(form.RunModalLoop(), 7);
  EXPECT_FALSE(form.Visible());
}

// A modal run gives the focus to the first control of the tab order that takes it (inside
// containers too); a later run keeps the control that had the focus last.
TEST(FormModal, TheFirstControlOfTheTabOrderTakesTheFocus) {
  // The members are initialised in the order they are declared, so form has to come first: the
  // references after it are bound to controls that it or box creates.
  struct Scene {
    TForm form;
    TPanel& box = form.Add<TPanel>();  // takes no focus itself
    TEdit& inBox = box.Add<TEdit>();
    TEdit& edit = form.Add<TEdit>();
    TButton& ok = form.Add<TButton>();
    TButton& hidden = form.Add<TButton>();
    Scene() {
      form.SetBounds(0, 0, 300, 200);
      hidden.SetVisible(false);
    }
    // The control focused while the modal run is under way.
    QWidget* RunFocus() {
      // Read inside the run, since the window is hidden again when RunModalLoop returns.
      // focusWidget() asks the window for its own focus child, which does not depend on the window
      // being the active one on the desktop. Setting the result then ends the run.
      QWidget* focused = nullptr;
      QTimer::singleShot(0, [&] {
        focused = form.Widget()->focusWidget();
        form.SetModalResult(mrOk);
      });
      form.RunModalLoop();
      return focused;
    }
  };
  // The values index the controls array below, so both must keep the same order.
  enum Which { Box, Edit, Ok, Hidden, InBox };
  struct Case {
    std::vector<Which> order;
    // In the second case the hidden button comes first and is passed over for the edit. In the
    // third the panel comes first, takes no focus itself, and hands it to the edit inside it.
    Which focused;
  } cases[] = {{{Ok, Edit, Box}, Ok}, {{Hidden, Edit, Ok, Box}, Edit}, {{Box, Ok, Edit}, InBox}};
  for (const Case& c : cases) {
    // A new scene for each case, because a form that has run once remembers its focused control
    // and would no longer follow the tab order.
    Scene scene;
    TControl* controls[] = {&scene.box, &scene.edit, &scene.ok, &scene.hidden, &scene.inBox};
    // The position in the list becomes the tab order: {Box, Ok, Edit} gives the box 0, the button
    // 1 and the edit 2.
    for (size_t i = 0; i < c.order.size(); ++i) controls[c.order[i]]->SetTabOrder(static_cast<int>(i));
    EXPECT_EQ(scene.RunFocus(), controls[c.focused]->Widget()) << c.focused;
    // The next run starts where the focus was left.
    scene.edit.Widget()->setFocus();
    QWidget* left = scene.form.Widget()->focusWidget();
    EXPECT_EQ(left, scene.edit.Widget());
    EXPECT_EQ(scene.RunFocus(), left);
  }
}

TEST(FormModal, ShowModalGoesThroughTheUserInterface) {
  TForm form;
  TestUi().modalForms.clear();
  // The hook answers in place of a real modal loop, so ShowModal returns at once without input.
  TestUi().onModal = [](TForm&) { return mrOk; };
  EXPECT_EQ(form.ShowModal(), mrOk);
  // TestUi() outlives this test; a hook left in place would answer the modal runs of later ones.
  TestUi().onModal = nullptr;
  ASSERT_EQ(TestUi().modalForms.size(), 1u);
  EXPECT_EQ(TestUi().modalForms[0], &form);
}

TEST(FormKeys, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  TButton& plain = form.Add<TButton>();
  TButton& def = form.Add<TButton>();
  TButton& cancel = form.Add<TButton>();
  def.SetDefault(true);
  cancel.SetCancel(true);
  std::vector<std::string> clicks;
  plain.OnClick = [&] { clicks.push_back("plain"); };
  def.OnClick = [&] { clicks.push_back("default"); };
  cancel.OnClick = [&] { clicks.push_back("cancel"); };
  form.Show();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // The keys go to the form's widget and not to a button, so it is the form that has to find the
  // button to press. The plain button, though added first, must get nothing.
  QCoreApplication::sendEvent(form.Widget(), &enter);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(form.Widget(), &esc);
  EXPECT_EQ(clicks, (std::vector<std::string>{"default", "cancel"}));
  // Without a default button Enter presses nothing.
  def.SetDefault(false);
  QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(form.Widget(), &enter2);
  // Still the two clicks from before: Enter did not fall back to the plain button or to the former
  // default one.
  EXPECT_EQ(clicks.size(), 2u);
  form.Hide();
}

// A 224 x 150 tool window shown centred over `main`.
void ShowCentredOver(TForm& dialog, TForm& main) {
  dialog.SetBounds(0, 0, 224, 150);
  dialog.SetBorderStyle(TBorderStyle::ToolWindow);
  dialog.SetPosition(TPosition::MainFormCenter);
  // Set before Show, as the position is worked out when the window is shown; the 0, 0 given to
  // SetBounds is replaced then.
  dialog.MainForm = &main;
  dialog.Show();
}

TEST(FormPlace, CentredOnTheScreenOrOverTheMainFormWhenShown) {
  TForm main;
  main.SetBounds(100, 50, 779, 502);
  TForm dialog;
  ShowCentredOver(dialog, main);
  // The left edge is 100 + 555 / 2 = 377 and the top edge 50 + 352 / 2 = 226, with the half pixel
  // of the odd difference dropped.
  EXPECT_EQ(dialog.Left(), 100 + (779 - 224) / 2);
  EXPECT_EQ(dialog.Top(), 50 + (502 - 150) / 2);
  EXPECT_EQ(dialog.Width(), 224);
  EXPECT_EQ(dialog.Height(), 150);
  dialog.Hide();
  // Changed while the window is hidden; the next Show places it anew instead of keeping the spot
  // over the main form.
  dialog.SetPosition(TPosition::ScreenCenter);
  dialog.Show();
  EXPECT_EQ(dialog.Left(), (Application->Screen().Width - 224) / 2);
  EXPECT_EQ(dialog.Top(), (Application->Screen().Height - 150) / 2);
  dialog.Hide();
}

// A main form whose bounds came from the settings file at the ends of the int range: the centre
// over it is worked out without overflow.
TEST(FormPlace, CentringOverAMainFormAtTheEndsOfTheIntRangeStaysInRange) {
  TForm main;
  // With these values INT_MIN - 224, the first step of the centring sum, already lies below the
  // int range, so the sum needs a wider type.
  main.SetBounds(INT_MIN, INT_MAX, INT_MIN, INT_MIN);
  TForm dialog;
  ShowCentredOver(dialog, main);
  // The window system is given a window on the screen (the sanitizer build catches an overflow).
  const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
  // Only an overlap with the desktop is asked for, not an exact place, since the true centre lies
  // far off any screen.
  EXPECT_TRUE(screen.intersects(dialog.Widget()->geometry()));
  EXPECT_EQ(dialog.Width(), 224);
  dialog.Hide();
}

TEST(FormBounds, BoundsReadBackAndSetAgainDoNotDrift) {
  TForm form;
  form.SetBounds(30, 30, 800, 600);
  form.Show();
  // Lets the window system's own move and resize events arrive, so that the values read next are
  // those after its answer.
  QCoreApplication::processEvents();
  int l = form.Left(), t = form.Top(), w = form.Width(), h = form.Height();
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // An offset between the bounds set and the bounds read, such as that of a window frame, would
  // add up with each round and show as a drift.
  for (int round = 0; round < 3; ++round) {
    form.SetBounds(l, t, w, h);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(form.Left(), l);
  EXPECT_EQ(form.Top(), t);
  EXPECT_EQ(form.Width(), w);
  EXPECT_EQ(form.Height(), h);
  EXPECT_EQ(form.WindowState(), TWindowState::Normal);
  form.Hide();
}

TEST(FormBounds, BoundsNoScreenCanShowGiveAWindowThatCanBeSeenAndClosed) {
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  struct Case {
    int l, t, w, h;
  } cases[] = {{30, 30, 0, 0}, {30, 30, -400, -300}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
               {30, 30, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, 100000, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.l) + " " + std::to_string(c.w));
    // The form takes over the bounds it is shown with, so each case needs one that has not been
    // shown.
    TForm form;
    form.SetBounds(c.l, c.t, c.w, c.h);
    EXPECT_EQ(form.Width(), c.w);  // kept until the window is shown
    form.Show();
    QCoreApplication::processEvents();
    const QRect real = form.Widget()->geometry();
    // The limits hold for the real Qt window: at least 100 x 10, so that there is something to see
    // and take hold of, and at most the size of the desktop.
    EXPECT_GE(real.width(), 100);
    EXPECT_GE(real.height(), 10);
    EXPECT_LE(real.width(), desktop.width());
    EXPECT_LE(real.height(), desktop.height());
    EXPECT_TRUE(desktop.intersects(real)) << real.x() << "," << real.y();
    // The window now has the bounds it shows, and keeps them.
    EXPECT_EQ(form.Width(), real.width());
    EXPECT_EQ(form.Height(), real.height());
    form.Close();
    EXPECT_FALSE(form.Widget()->isVisible());
  }
}

TEST(FormBounds, TheWindowSystemsMovesAndResizesAreTakenOver) {
  TForm form;
  form.SetBounds(30, 30, 400, 300);
  TPanel& fill = form.Add<TPanel>();
  fill.SetAlign(TAlign::Client);
  int resizes = 0;
  fill.OnResize = [&] { ++resizes; };
  form.Show();
  // Showing the form may already have laid out the panel; counting starts after that.
  resizes = 0;
  // Set on the Qt widget, past the form's SetBounds, so the form learns of it only through the
  // events.
  form.Widget()->resize(500, 350);  // as a user's drag of the frame does
  form.Widget()->move(60, 70);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Width(), 500);
  EXPECT_EQ(form.Height(), 350);
  EXPECT_EQ(form.Left(), 60);
  EXPECT_EQ(form.Top(), 70);
  EXPECT_EQ(fill.Width(), 500);
  EXPECT_EQ(fill.Height(), 350);
  // The resize reaches the panel once, and the move, which leaves the client size alone, adds no
  // second OnResize.
  EXPECT_EQ(resizes, 1);
  form.Hide();
}

TEST(FormBounds, TheMenuBarTakesItsHeightFromTheClientArea) {
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  TPanel& top = form.Add<TPanel>();
  top.SetHeight(30);
  top.SetAlign(TAlign::Top);
  TPanel& fill = form.Add<TPanel>();
  fill.SetAlign(TAlign::Client);
  EXPECT_EQ(form.ClientHeight(), 300);
  // The top panel takes 30 of the 300, and the client panel gets the rest.
  EXPECT_EQ(fill.Height(), 270);
  std::vector<int> seenHeights;
  fill.OnResize = [&] { seenHeights.push_back(fill.Height()); };
  {
    // The menu lives only in this block. Its end takes the bar away while the form is still shown,
    // which the checks after the block rely on.
    TMainMenu menu(&form);
    menu.Add(u"文件").Add(u"退出");
    // Set before Show, so that the height of the bar is known for the first layout.
    form.SetMenuBar(menu.QtMenuBar());
    form.Show();
    QCoreApplication::processEvents();
    const int bar = form.MenuBarHeight();
    // The first showing already had the final layout below the bar.
    EXPECT_EQ(seenHeights, std::vector<int>{270 - bar});
    ASSERT_GT(bar, 0);
    EXPECT_EQ(bar, menu.MenuBarHeight());
    EXPECT_EQ(form.ClientHeight(), 300 - bar);
    EXPECT_EQ(fill.Height(), 270 - bar);
    // The controls lie below the bar.
    EXPECT_EQ(top.Widget()->mapTo(form.Widget(), QPoint(0, 0)), QPoint(0, bar));
    // The client height leaves the bar out, so the window grows by the bar to 200 + bar, and the
    // panel gets 200 - 30 = 170.
    form.SetClientHeight(200);
    EXPECT_EQ(form.Height(), 200 + bar);
    EXPECT_EQ(fill.Height(), 170);
  }
  // Without the bar the client area is the whole window again.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.MenuBarHeight(), 0);
  EXPECT_EQ(form.ClientHeight(), form.Height());
  // Only the top panel's 30 is taken off now.
  EXPECT_EQ(fill.Height(), form.Height() - 30);
  form.Hide();
}

}  // namespace
