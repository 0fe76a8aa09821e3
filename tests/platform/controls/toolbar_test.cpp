/*
 * Checks tool buttons, the bar that arranges them and the image list that supplies their icons.
 * Clicks go through the underlying Qt buttons, and the pressed state is read both from the
 * controls and from Qt, so that a difference between the two shows up. Handlers record the bar
 * while they run, which pins down the order: first the state changes, then the handler is called.
 * The layout tests compare positions and sizes with sums of button widths, and the image tests
 * need the program's resources registered beforehand.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFontMetrics>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/Actions.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ToolBar.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

// The program's resources live in a static library: register them before the first test.
static const bool kResources = [] {
  // Q_INIT_RESOURCE declares a function and so cannot be used inside a namespace; keep this lambda
  // outside the anonymous one below.
  Q_INIT_RESOURCE(resources);
  return true;
}();

namespace {

// The cast is unchecked: it relies on the widget behind a tool button being a QAbstractButton.
QAbstractButton& Button(TToolButton& b) { return *static_cast<QAbstractButton*>(b.Widget()); }

// What a handler saw when it ran: the pressed state of every button of the bar.
struct Observed {
  // One entry for each handler call, with the states in bar order, so the size also tells how
  // often handlers ran.
  std::vector<std::vector<bool>> runs;
  void Record(TToolBar& bar) {
    std::vector<bool> states;
    for (TToolButton* b : bar.Buttons()) states.push_back(b->Down());
    runs.push_back(states);
  }
};

// The pressed states as the controls hold them, in bar order.
std::vector<bool> States(TToolBar& bar) {
  std::vector<bool> states;
  for (TToolButton* b : bar.Buttons()) states.push_back(b->Down());
  return states;
}

// The same states as the Qt buttons display them; tests compare both, since setting one without
// the other would leave the screen wrong.
std::vector<bool> Shown(TToolBar& bar) {
  std::vector<bool> states;
  for (TToolButton* b : bar.Buttons()) states.push_back(Button(*b).isChecked());
  return states;
}

// Style and grouping are set before the pressed state, so SetDown already acts on a check button
// in its group. Pressing a grouped button releases its partner, so pass down = true for at most
// one button of a group.
TToolButton& AddCheck(TToolBar& bar, bool grouped, bool down) {
  auto& b = bar.Add<TToolButton>();
  b.SetStyle(tbsCheck);
  b.SetGrouped(grouped);
  b.SetDown(down);
  return b;
}

}  // namespace

// A grouped pair, the first bound to an action and the second to a click handler, clicked
// through the Qt buttons: exactly one stays pressed, and the handler sees the new state.
TEST(ToolButton, GroupedPairKeepsExactlyOnePressed) {
  struct Case {
    int clicked;
    std::vector<bool> before, after;
  };
  const std::vector<Case> cases = {
      {0, {true, false}, {true, false}},   // the pressed one stays pressed
      {1, {true, false}, {false, true}},   // the released one takes over
      {1, {false, true}, {false, true}},
      {0, {false, true}, {true, false}},
  };
  for (const Case& c : cases) {
    TToolBar bar(nullptr);
    TAction refresh(u"更新文字");
    Observed seen;
    refresh.OnExecute = [&] { seen.Record(bar); };
    TToolButton& first = AddCheck(bar, true, c.before[0]);
    TToolButton& second = AddCheck(bar, true, c.before[1]);
    first.SetAction(&refresh);
    second.OnClick = [&] { seen.Record(bar); };

    // click() takes the path of a user's click, including Qt's own toggling, which SetDown would
    // bypass.
    Button(c.clicked == 0 ? first : second).click();

    EXPECT_EQ(States(bar), c.after) << "click on " << c.clicked;
    EXPECT_EQ(Shown(bar), c.after);
    // A click on the button that is already pressed still runs the handler once. The assertion
    // stops here on a miss, because runs[0] would not exist.
    ASSERT_EQ(seen.runs.size(), 1u);
    EXPECT_EQ(seen.runs[0], c.after) << "the state changes before the handler runs";
  }
}

TEST(ToolButton, CheckStyleTogglesAndPushStyleStaysUp) {
  TToolBar bar(nullptr);
  Observed seen;
  TToolButton& check = AddCheck(bar, false, false);
  TToolButton& push = bar.Add<TToolButton>();
  check.OnClick = [&] { seen.Record(bar); };
  push.OnClick = [&] { seen.Record(bar); };

  Button(check).click();
  Button(push).click();
  Button(check).click();

  // One row per click: check goes down, push leaves both states alone and is not down even inside
  // its own handler, then check comes up again.
  const std::vector<std::vector<bool>> expected = {{true, false}, {true, false}, {false, false}};
  EXPECT_EQ(seen.runs, expected);
  EXPECT_EQ(Shown(bar), (std::vector<bool>{false, false}));
}

TEST(ToolButton, StatesSetFromCodeFireNothing) {
  TToolBar bar(nullptr);
  int runs = 0;
  TAction action(u"a");
  action.OnExecute = [&] { ++runs; };
  TToolButton& a = AddCheck(bar, true, true);
  TToolButton& b = AddCheck(bar, true, false);
  TToolButton& loose = AddCheck(bar, false, false);
  a.SetAction(&action);
  b.OnClick = [&] { ++runs; };
  loose.OnClick = [&] { ++runs; };

  b.SetDown(true);  // pressing a grouped button from code releases its partner
  EXPECT_EQ(States(bar), (std::vector<bool>{false, true, false}));
  // This button is outside the group, so it stays down when a is pressed next.
  loose.SetDown(true);
  a.SetDown(true);
  EXPECT_EQ(States(bar), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Shown(bar), States(bar));
  // Covers both routes to a handler, the bound action and OnClick; SetDown must reach neither,
  // even for the partner it releases.
  EXPECT_EQ(runs, 0);
}

// Groups are runs of adjacent grouped check buttons; any other button ends a run.
TEST(ToolButton, GroupsAreRunsOfAdjacentGroupedButtons) {
  TToolBar bar(nullptr);
  TToolButton& g1 = AddCheck(bar, true, true);
  AddCheck(bar, true, false);
  bar.Add<TToolButton>();                 // a push button splits the groups
  TToolButton& h1 = AddCheck(bar, true, true);
  TToolButton& h2 = AddCheck(bar, true, false);
  AddCheck(bar, false, true);             // so does a check button outside any group
  TToolButton& k1 = AddCheck(bar, true, true);

  Button(h2).click();
  // In bar order: the first pair, the push button, h1, h2, the ungrouped check button, k1.
  // Clicking h2 releases h1 only; g1 and k1 belong to other runs and stay down.
  EXPECT_EQ(States(bar), (std::vector<bool>{true, false, false, false, true, true, true}));
  Button(h1).click();
  Button(g1).click();
  Button(k1).click();  // alone in its group: stays pressed
  EXPECT_EQ(States(bar), (std::vector<bool>{true, false, false, true, false, true, true}));
}

TEST(ToolButton, FailingHandlerIsShownAndTheStateHasChanged) {
  // The recorded messages are shared between tests, so earlier ones have to be dropped before
  // counting.
  TestUi().Clear();
  TToolBar bar(nullptr);
  TToolButton& b = AddCheck(bar, false, false);
  b.OnClick = [] { throw EConvertError(u"'' is not a valid integer value"); };
  // The exception must not come out of click(); it ends up as an error message, with a full stop
  // added to its text.
  Button(b).click();
  EXPECT_TRUE(b.Down());
  ASSERT_EQ(TestUi().messages.size(), 1u);
  EXPECT_EQ(TestUi().messages[0].text, u"'' is not a valid integer value.");
  EXPECT_EQ(TestUi().messages[0].kind, TMessageKind::Error);
}

TEST(ToolButton, ShowsTheActionsHintUnlessItHasItsOwn) {
  TToolBar bar(nullptr);
  // Held by pointer so that the test can destroy it while b6 is still bound to it.
  auto open = std::make_unique<TAction>(u"更换图片");
  open->SetHint(u"更换前景图片");
  TAction save(u"保存壁纸");
  TToolButton& b6 = bar.Add<TToolButton>();
  TToolButton& b7 = bar.Add<TToolButton>();
  b6.SetAction(open.get());
  b7.SetAction(&save);
  b7.SetHint(u"保存新壁纸");

  EXPECT_EQ(b6.ShownHint(), u"更换前景图片");
  EXPECT_EQ(b6.Widget()->toolTip(), QString::fromUtf8("更换前景图片"));
  EXPECT_EQ(b7.Widget()->toolTip(), QString::fromUtf8("保存新壁纸"));

  save.SetHint(u"另一提示");  // its own hint still wins
  EXPECT_EQ(b7.Widget()->toolTip(), QString::fromUtf8("保存新壁纸"));
  open->SetHint(u"换图");     // a later change of the action's hint shows at once
  EXPECT_EQ(b6.Widget()->toolTip(), QString::fromUtf8("换图"));

  int runs = 0;
  // Set after the button was bound: the handler is looked up at the click, not copied by
  // SetAction.
  open->OnExecute = [&] { ++runs; };
  Button(b6).click();
  EXPECT_EQ(runs, 1);

  open.reset();  // a destroyed action leaves the button unbound
  EXPECT_EQ(b6.Action(), nullptr);
  EXPECT_EQ(b6.Widget()->toolTip(), QString());
  // Only has to return: with the action gone, the click must not reach it or its handler.
  Button(b6).click();
}

TEST(ToolBar, LaysButtonsOutFromTheLeft) {
  TImageList images;
  images.Add(":/pelorin/icons/tool-04-bold.png");
  TToolBar bar(nullptr);
  bar.SetFlat(true);
  bar.SetImages(&images);
  bar.SetButtonWidth(26);
  bar.SetButtonHeight(26);
  bar.SetAutoSize(true);
  for (int i = 0; i < 3; ++i) bar.Add<TToolButton>().SetImageIndex(0);

  int x = 0;
  for (TToolButton* b : bar.Buttons()) {
    EXPECT_EQ(b->Left(), x);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(b->Width(), 26);
    EXPECT_EQ(b->Height(), 26);
    // Left and Width are the control's own numbers; this checks that the Qt widget was really
    // moved to the same place.
    EXPECT_EQ(b->Widget()->geometry(), QRect(x, 0, 26, 26));
    auto* qt = static_cast<QToolButton*>(b->Widget());
    EXPECT_FALSE(qt->icon().isNull());
    EXPECT_TRUE(qt->autoRaise());
    EXPECT_EQ(qt->toolButtonStyle(), Qt::ToolButtonIconOnly);
    x += 26;
  }
  // With automatic sizing the bar ends where the buttons do: 3 * 26 = 78.
  EXPECT_EQ(bar.Width(), 78);
  EXPECT_EQ(bar.Height(), 26);
}

TEST(ToolBar, CaptionButtonsAreSizedToTheirCaptions) {
  TToolBar bar(nullptr);
  bar.SetShowCaptions(true);
  bar.SetButtonWidth(34);
  bar.SetButtonHeight(19);
  TToolButton& dynasty = bar.Add<TToolButton>();
  TToolButton& longer = bar.Add<TToolButton>();
  TToolButton& fixed = bar.Add<TToolButton>();
  dynasty.SetCaption(u"朝代");
  longer.SetCaption(u"朝代格律");
  fixed.SetCaption(u"格律");
  dynasty.SetAutoSize(true);
  longer.SetAutoSize(true);

  // Measured with the button's own font, so the expected width follows whatever font the machine
  // provides.
  const int text = QFontMetrics(dynasty.Widget()->font()).horizontalAdvance(QString::fromUtf8("朝代"));
  // The caption gets 8 pixels of room in total. Only the automatically sized buttons ignore the
  // bar's width of 34.
  EXPECT_EQ(dynasty.Width(), text + 8);
  EXPECT_GT(longer.Width(), dynasty.Width());
  EXPECT_EQ(fixed.Width(), 34);
  EXPECT_EQ(longer.Left(), dynasty.Width());
  // Each button starts where the one before it ends, so a width changed by SetAutoSize has to move
  // its followers.
  EXPECT_EQ(fixed.Left(), dynasty.Width() + longer.Width());
  for (TToolButton* b : bar.Buttons()) EXPECT_EQ(b->Height(), 19);
  auto* qt = static_cast<QToolButton*>(dynasty.Widget());
  EXPECT_EQ(qt->text(), QString::fromUtf8("朝代"));
  EXPECT_EQ(qt->toolButtonStyle(), Qt::ToolButtonTextOnly);

  bar.SetShowCaptions(false);  // hidden captions are not drawn in place of the missing image
  EXPECT_EQ(qt->text(), QString());
}

TEST(ToolButton, BelongsOnAToolBar) {
  EXPECT_THROW({ TToolButton button(nullptr); }, std::logic_error);
}

TEST(ImageList, HoldsTheTwelveToolImages) {
  // The order matters: the position gives the number in the file name, so "bold" at 4 becomes
  // tool-04-bold.png.
  const char* names[] = {"open", "save", "page", "frame", "bold", "italic", "underline",
                         "horizontal", "vertical", "punctuation", "search", "picture"};
  TImageList images;
  for (int i = 0; i < 12; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, ":/pelorin/icons/tool-%02d-%s.png", i, names[i]);
    // Add returns the index of the new image, which buttons then use as their image index.
    EXPECT_EQ(images.Add(path), i) << path;
  }
  EXPECT_EQ(images.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    const QImage image = images.Icon(i).pixmap(16, 16).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_TRUE(image.hasAlphaChannel()) << i;
  }
  // 12 is one past the last index. Indexes outside the list give an empty icon instead of
  // throwing.
  EXPECT_TRUE(images.Icon(12).isNull());
  EXPECT_TRUE(images.Icon(-1).isNull());
}

TEST(ImageList, RefusesMissingFilesAndOtherSizes) {
  TImageList images;
  try {
    images.Add(":/pelorin/icons/none.png");
    // Reached only if Add did not throw; FAIL then ends the test.
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Cannot load image :/pelorin/icons/none.png");
  }
  // The default list refuses an image that the 32 by 32 list below accepts. A refused image leaves
  // no entry behind, so the count stays 0.
  EXPECT_THROW(images.Add(":/pelorin/icons/sky-32.png"), EInvalidGraphic);
  EXPECT_EQ(images.Count(), 0);
  TImageList large(32, 32);
  EXPECT_EQ(large.Add(":/pelorin/icons/sky-32.png"), 0);
  for (const char* logo : {":/pelorin/icons/sky-16.png", ":/pelorin/icons/sky-64.png", ":/pelorin/icons/mark-64.png"})
    EXPECT_TRUE(QFile::exists(logo)) << logo;
}
