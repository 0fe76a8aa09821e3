#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Actions.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ToolBar.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

// Qt's own entry for a key event as the window system reports it: the shortcut map sees it
// first, then the focus widget. Qt's test library drives windows through it as well.
Q_GUI_EXPORT bool qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

// A shown, active window with a text box and a line edit, and its actions.
struct Window {
  QWidget widget;
  QPlainTextEdit* memo = new QPlainTextEdit(&widget);
  QLineEdit* line = new QLineEdit(&widget);
  TActionManager actions;
  std::vector<std::string> ran;

  Window() {
    auto* layout = new QVBoxLayout(&widget);
    layout->addWidget(memo);
    layout->addWidget(line);
    widget.resize(400, 300);
  }

  TAction& Add(const char16_t* caption, const std::string& keys, std::string name) {
    TAction& action = actions.Add(caption);
    action.SetShortCut(keys);
    action.OnExecute = [this, name] { ran.push_back(name); };
    return action;
  }

  void Show() {
    widget.show();
    widget.activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != &widget; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &widget);
  }

  void Focus(QWidget* w) {
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }

  void Press(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyRelease, key, modifiers, text);
  }
};

}  // namespace

TEST(Action, ShortcutsWorkWithTheFocusAnywhereInTheWindow) {
  Window w;
  w.actions.AttachTo(&w.widget);
  w.Add(u"更换图片", "Ctrl+O", "OpenImage");
  w.Show();
  w.Add(u"保存壁纸", "Ctrl+S", "SaveImage");  // added after the window was shown
  w.Add(u"更新文字", "", "RefreshText");

  w.Focus(w.memo);
  w.Press(Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)));
  w.Press(Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  w.Focus(w.line);
  w.Press(Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)));
  w.Press(Qt::Key_X, Qt::NoModifier, "x");  // an ordinary key still reaches the focus widget

  EXPECT_EQ(w.ran, (std::vector<std::string>{"OpenImage", "SaveImage", "OpenImage"}));
  EXPECT_TRUE(w.memo->toPlainText().isEmpty());
  EXPECT_EQ(w.line->text(), "x");
}

// Menu items bound to the action, in the main menu and in a pop-up menu, and a tool button,
// share its one shortcut: the keys run it once, never "ambiguous" and never not at all.
TEST(Action, ShortcutStaysUnambiguousWithManyBoundItems) {
  Window w;
  TAction& open = w.Add(u"更换图片", "Ctrl+O", "OpenImage");
  w.actions.AttachTo(&w.widget);
  TMainMenu menu;
  menu.AttachTo(&w.widget);
  menu.Add(u"文件").Add(open);
  TPopupMenu popup;
  popup.Add(open);
  TToolBar bar(nullptr);
  bar.Add<TToolButton>().SetAction(&open);
  w.Show();
  w.Focus(w.memo);

  w.Press(Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)));
  EXPECT_EQ(w.ran, std::vector<std::string>{"OpenImage"});
}

TEST(Action, WithoutAWindowTheKeysDoNothing) {
  Window w;
  w.Add(u"更换图片", "Ctrl+O", "OpenImage");
  w.Show();
  w.Focus(w.memo);
  w.Press(Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)));
  EXPECT_TRUE(w.ran.empty());
  EXPECT_EQ(w.actions.Actions()[0]->QtAction()->shortcutContext(), Qt::WindowShortcut);
}

TEST(Action, ExecuteRunsTheHandlerThroughTheDispatcher) {
  TestUi().Clear();
  TAction action(u"绘制存盘图片");
  EXPECT_TRUE(action.Execute());  // no handler: nothing to do
  action.OnExecute = [] { throw EFCreateError(u"Cannot create file /nowhere/a.bmp"); };
  EXPECT_FALSE(action.Execute());
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"Cannot create file /nowhere/a.bmp."});
}

TEST(Action, KeepsItsTexts) {
  TActionManager manager;
  TAction& open = manager.Add(u"更换图片");
  open.SetCategory(u"Load");
  open.SetHint(u"更换前景图片");
  open.SetShortCut("Ctrl+O");
  TAction& save = manager.Add(u"保存壁纸");
  EXPECT_EQ(manager.Actions(), (std::vector<TAction*>{&open, &save}));
  EXPECT_EQ(open.Caption(), u"更换图片");
  EXPECT_EQ(open.Category(), u"Load");
  EXPECT_EQ(open.Hint(), u"更换前景图片");
  EXPECT_EQ(open.ShortCut(), "Ctrl+O");
  EXPECT_EQ(open.QtAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_TRUE(open.QtAction()->isEnabled());

  for (const char* bad : {"Ctrl+", "Hyper+Nothing", "???"}) {
    EXPECT_THROW(save.SetShortCut(bad), EConvertError) << bad;
    EXPECT_EQ(save.ShortCut(), "");
  }
  save.SetShortCut("Ctrl+S");
  save.SetShortCut("");
  EXPECT_TRUE(save.QtAction()->shortcut().isEmpty());
}
