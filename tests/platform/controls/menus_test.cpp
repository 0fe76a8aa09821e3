#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Actions.h"
#include "platform/controls/Menus.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

std::vector<bool> Marks(const TMenuItem& menu) {
  std::vector<bool> marks;
  for (const TMenuItem* item : menu.Items()) marks.push_back(item->Checked());
  return marks;
}

// The marks as the Qt menu draws them.
std::vector<bool> ShownMarks(const TMenuItem& menu) {
  std::vector<bool> marks;
  for (const TMenuItem* item : menu.Items()) marks.push_back(item->QtAction()->isChecked());
  return marks;
}

// The zoom submenu: twelve radio items, all but the first with automatic check, and a
// separator last; every handler records the marks it sees.
struct ZoomMenu {
  TPopupMenu popup;
  TMenuItem& zoom = popup.Add(u"缩放比率");
  std::vector<std::vector<bool>> seen;
  std::vector<int> ran;

  ZoomMenu() {
    const char16_t* captions[] = {u"10%", u"20%", u"30%", u"40%",  u"50%",  u"60%",
                                  u"70%", u"80%", u"90%", u"100%", u"120%", u"150%"};
    for (int i = 0; i < 12; ++i) {
      TMenuItem& item = zoom.Add(captions[i]);
      item.SetRadioItem(true);
      item.SetAutoCheck(i != 0);
      item.OnClick = [this, i] {
        ran.push_back(i);
        seen.push_back(Marks(zoom));
      };
    }
    zoom.AddSeparator();
    zoom.Items()[9]->SetChecked(true);
  }

  static std::vector<bool> Only(int checked) {
    std::vector<bool> marks(13, false);
    if (checked >= 0) marks[static_cast<size_t>(checked)] = true;
    return marks;
  }
};

}  // namespace

// Items are clicked through their Qt entries, as the menu does when the user picks one.
TEST(MenuItem, AutomaticCheckTogglesBeforeTheHandlerRuns) {
  struct Case {
    int start, clicked, after;
  };
  const std::vector<Case> cases = {
      {9, 9, -1},  // a checked item with automatic check loses its mark: none is checked
      {9, 3, 3},   // an unchecked one takes the mark from the others
      {9, 0, 9},   // no automatic check: no mark changes
      {-1, 0, -1},
      {-1, 11, 11},
  };
  for (const Case& c : cases) {
    ZoomMenu menu;
    if (c.start < 0) menu.zoom.Items()[9]->SetChecked(false);
    menu.zoom.Items()[static_cast<size_t>(c.clicked)]->QtAction()->trigger();
    EXPECT_EQ(Marks(menu.zoom), ZoomMenu::Only(c.after)) << c.start << " " << c.clicked;
    EXPECT_EQ(ShownMarks(menu.zoom), ZoomMenu::Only(c.after));
    EXPECT_EQ(menu.ran, std::vector<int>{c.clicked});
    ASSERT_EQ(menu.seen.size(), 1u);
    EXPECT_EQ(menu.seen[0], ZoomMenu::Only(c.after)) << "the mark changes before the handler runs";
  }
}

// The resolution submenu: three presets without automatic check, a separator, and the custom
// size with it; all four are one radio group.
TEST(MenuItem, RadioGroupSpansSeparatorsOfItsSubmenu) {
  TMainMenu menu;
  TMenuItem& settings = menu.Add(u"设置");
  TMenuItem& sizes = settings.Add(u"壁纸分辨率");
  TMenuItem& large = sizes.Add(u"1024X768");
  TMenuItem& mid = sizes.Add(u"800X600");
  sizes.Add(u"640X480");
  TMenuItem& separator = sizes.AddSeparator();
  TMenuItem& custom = sizes.Add(u"自定义");
  settings.AddSeparator();
  TMenuItem& other = settings.Add(u"设为壁纸");  // a radio item of another submenu
  int handlers = 0;
  for (TMenuItem* item : sizes.Items())
    if (!item->IsSeparator()) {
      item->SetRadioItem(true);
      item->OnClick = [&] { ++handlers; };
    }
  other.SetRadioItem(true);
  other.SetChecked(true);
  custom.SetAutoCheck(true);

  large.SetChecked(true);
  EXPECT_EQ(Marks(sizes), (std::vector<bool>{true, false, false, false, false}));
  custom.QtAction()->trigger();
  EXPECT_EQ(Marks(sizes), (std::vector<bool>{false, false, false, false, true}));
  mid.SetChecked(true);  // from code, as a handler does: takes the mark from the custom size
  EXPECT_EQ(Marks(sizes), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(ShownMarks(sizes), Marks(sizes));
  EXPECT_EQ(handlers, 1) << "marks set from code fire nothing";
  EXPECT_TRUE(other.Checked());
  EXPECT_TRUE(separator.QtAction()->isSeparator());
  EXPECT_TRUE(separator.QtAction()->text().isEmpty()) << "a separator with a text is drawn as a section title";

  // A radio item's mark is drawn as a dot: its entry is in an exclusive group. Unmarked
  // entries are not checkable, so they show no empty box.
  ASSERT_NE(mid.QtAction()->actionGroup(), nullptr);
  EXPECT_TRUE(mid.QtAction()->actionGroup()->isExclusive());
  EXPECT_FALSE(large.QtAction()->isCheckable());
}

TEST(MenuItem, PlainItemsWithAutomaticCheckToggle) {
  TPopupMenu popup;
  TMenuItem& a = popup.Add(u"a");
  TMenuItem& b = popup.Add(u"b");
  a.SetAutoCheck(true);
  b.SetAutoCheck(true);
  b.SetChecked(true);
  a.QtAction()->trigger();
  EXPECT_EQ(Marks(popup.Items()), (std::vector<bool>{true, true})) << "only radio items share a mark";
  a.QtAction()->trigger();
  b.QtAction()->trigger();
  EXPECT_EQ(Marks(popup.Items()), (std::vector<bool>{false, false}));
  EXPECT_EQ(ShownMarks(popup.Items()), (std::vector<bool>{false, false}));
}

TEST(MenuItem, BoundItemShowsTheActionsTextsUnlessItHasItsOwnCaption) {
  TAction openImage(u"更换图片");
  openImage.SetShortCut("Ctrl+O");
  TAction chooseXml(u"选择XML文件");
  int opened = 0, chosen = 0;
  openImage.OnExecute = [&] { ++opened; };
  chooseXml.OnExecute = [&] { ++chosen; };

  TMainMenu menu;
  TMenuItem& file = menu.Add(u"文件");
  TMenuItem& n21 = file.Add(chooseXml);
  n21.SetCaption(u"打开诗词文件");
  file.AddSeparator();
  TMenuItem& n23 = file.Add(openImage);
  TMenuItem& quit = file.Add(u"退出");

  EXPECT_EQ(n23.ShownCaption(), u"更换图片");
  EXPECT_EQ(n23.ShownShortCut(), "Ctrl+O");
  EXPECT_EQ(n23.QtAction()->text(), QString::fromUtf8("更换图片\tCtrl+O"));
  EXPECT_EQ(n21.ShownCaption(), u"打开诗词文件");
  EXPECT_EQ(n21.QtAction()->text(), QString::fromUtf8("打开诗词文件"));
  EXPECT_EQ(quit.QtAction()->text(), QString::fromUtf8("退出"));
  // The entry only shows the keys; the action alone holds them, so they are never ambiguous.
  EXPECT_TRUE(n23.QtAction()->shortcut().isEmpty());

  openImage.SetCaption(u"换图");  // a later change of the action shows at once
  EXPECT_EQ(n23.QtAction()->text(), QString::fromUtf8("换图\tCtrl+O"));

  n23.QtAction()->trigger();
  n21.QtAction()->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_THROW(quit.SetShortCut("Ctrl+Nowhere"), EConvertError);
  EXPECT_TRUE(quit.ShortCut().empty());
}

TEST(MenuItem, ItemOutlivingItsActionIsUnbound) {
  TPopupMenu popup;
  auto action = std::make_unique<TAction>(u"图片横向居中");
  TMenuItem& item = popup.Add(*action);
  action.reset();
  EXPECT_EQ(item.Action(), nullptr);
  EXPECT_EQ(item.QtAction()->text(), QString());
  item.QtAction()->trigger();
}

TEST(MenuItem, FailingHandlerIsShownThroughTheDispatcher) {
  TestUi().Clear();
  TPopupMenu popup;
  TMenuItem& item = popup.Add(u"100%");
  item.SetAutoCheck(true);
  item.OnClick = [] { throw EInvalidGraphic(u"Bitmap image is not valid"); };
  bool after = false;
  TMenuItem& next = popup.Add(u"next");
  next.OnClick = [&] { after = true; };

  item.QtAction()->trigger();
  next.QtAction()->trigger();
  EXPECT_TRUE(item.Checked());
  EXPECT_TRUE(after);
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"Bitmap image is not valid."});
}

TEST(MenuItem, DisabledItemCannotBePicked) {
  TPopupMenu popup;
  TMenuItem& item = popup.Add(u"x");
  int runs = 0;
  item.OnClick = [&] { ++runs; };
  item.SetEnabled(false);
  item.QtAction()->trigger();
  EXPECT_EQ(runs, 0);
  item.SetEnabled(true);
  item.QtAction()->trigger();
  EXPECT_EQ(runs, 1);
}

TEST(MainMenu, BarLiesAcrossTheTopOfTheWindow) {
  QWidget window;
  window.resize(779, 502);
  TMainMenu menu;
  EXPECT_EQ(menu.MenuBarHeight(), 0);
  menu.AttachTo(&window);
  const int emptyHeight = menu.MenuBarHeight();
  menu.AttachTo(nullptr);
  menu.Add(u"文件").Add(u"退出");  // items made before the bar exists join it
  menu.AttachTo(&window);
  menu.Add(u"设置").Add(u"设为壁纸");
  menu.Add(u"帮助").Add(u"关于软件");

  QMenuBar* bar = menu.QtMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), &window);
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"文件", "设置", "帮助"}));
  ASSERT_NE(bar->actions()[2]->menu(), nullptr);
  EXPECT_EQ(bar->actions()[2]->menu()->actions()[0]->text(), QString::fromUtf8("关于软件"));

  EXPECT_GT(menu.MenuBarHeight(), 0);
  EXPECT_EQ(menu.MenuBarHeight(), emptyHeight) << "the window can lay out below the bar before it is filled";
  EXPECT_EQ(window.findChildren<QMenuBar*>().size(), 1);
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 779, menu.MenuBarHeight()));
  window.resize(900, 500);  // a hidden window gets its resize when it is shown
  window.show();
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 900, menu.MenuBarHeight()));
  window.resize(640, 480);
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 640, menu.MenuBarHeight()));
}

TEST(MainMenu, MainWindowTakesTheBarAsItsMenuBar) {
  QMainWindow window;
  TMainMenu menu;
  menu.AttachTo(&window);
  menu.Add(u"帮助");
  EXPECT_EQ(window.menuBar(), menu.QtMenuBar());
  EXPECT_GT(menu.MenuBarHeight(), 0);
}

TEST(MainMenu, EitherTheMenuOrTheWindowMayGoFirst) {
  {
    auto window = std::make_unique<QWidget>();
    TMainMenu menu;
    menu.AttachTo(window.get());
    menu.Add(u"文件").Add(u"退出");
    window.reset();
    EXPECT_EQ(menu.QtMenuBar(), nullptr);
    EXPECT_EQ(menu.MenuBarHeight(), 0);
  }
  QWidget window;
  {
    TMainMenu menu;
    menu.AttachTo(&window);
    menu.Add(u"文件");
  }
  EXPECT_TRUE(window.findChildren<QMenuBar*>().isEmpty());
}

// A pop-up menu opened at a screen point and picked with the keyboard, as a user does.
TEST(PopupMenu, OpensAtThePointAndRunsThePickedItem) {
  TPopupMenu popup;
  std::vector<int> ran;
  TMenuItem& first = popup.Add(u"去掉图片");
  popup.AddSeparator();
  TMenuItem& second = popup.Add(u"图片横向居中");
  first.OnClick = [&] { ran.push_back(1); };
  second.OnClick = [&] { ran.push_back(2); };

  popup.Popup(120, 80);
  QMenu* menu = popup.QtMenu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(120, 80));
  menu->setActiveAction(second.QtAction());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(menu, &enter);
  EXPECT_EQ(ran, std::vector<int>{2});
  EXPECT_FALSE(menu->isVisible());
}
