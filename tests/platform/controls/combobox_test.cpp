// Drop-down lists: selection from code and by the user, search by text, owner drawing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/controls/ComboBox.h"
#include "platform/controls/Form.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

// A form with one drop-down list, and a count of how often OnSelect ran. The messages kept by
// TestUi are cleared at the start, so a test sees only its own.
struct ListScene {
  TForm form;
  TComboBox& box = form.Add<TComboBox>();
  int selects = 0;
  ListScene() {
    form.SetBounds(0, 0, 300, 200);
    box.SetBounds(10, 10, 151, 24);
    box.OnSelect = [this] { ++selects; };
    TestUi().Clear();
  }
  ~ListScene() { form.Hide(); }
  // The key press goes straight to the box's widget, so a test does not depend on which window has
  // the focus.
  void Key(int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box.Widget(), &press);
  }
};

TEST(ComboBox, StartsWithoutSelectionAndKeepsItWhenItemsAreAdded) {
  ListScene s;
  s.box.AddItem("8");
  s.box.AddItem("9");
  EXPECT_EQ(s.box.ItemIndex(), -1);
  EXPECT_EQ(s.box.Text(), "");
  EXPECT_EQ(s.box.ItemText(-1), "");
  EXPECT_EQ(s.box.ItemText(1), "9");
  s.box.SetItemIndex(0);
  // Adding an item leaves the selection alone, while SetItems below replaces the list and drops
  // the selection.
  s.box.AddItem("10");
  EXPECT_EQ(s.box.ItemIndex(), 0);
  s.box.SetItems({"a", "b"});
  EXPECT_EQ(s.box.ItemIndex(), -1);
  EXPECT_EQ(s.box.Items(), (std::vector<AnsiString>{"a", "b"}));
}

TEST(ComboBox, SelectingFromCodeFiresNothing) {
  ListScene s;
  s.box.SetItems({"0", "2", "3", "5"});
  s.box.SetItemIndex(3);
  EXPECT_EQ(s.box.Text(), "5");
  s.box.SetItemIndex(-1);
  EXPECT_EQ(s.box.Text(), "");
  s.box.SetItemIndex(7);  // out of range: nothing selected
  EXPECT_EQ(s.box.ItemIndex(), -1);
  EXPECT_EQ(s.selects, 0);
}

TEST(ComboBox, APickByTheUserRunsOnSelectAfterTheIndexChanged) {
  ListScene s;
  s.box.SetItems({"8", "9", "10"});
  s.box.SetItemIndex(0);
  int seen = -1;
  // This replaces the scene's handler, so it has to count for itself. Reading the index inside the
  // handler proves the order: it sees 1 only if the selection moved before the call.
  s.box.OnSelect = [&] {
    ++s.selects;
    seen = s.box.ItemIndex();
  };
  s.Key(Qt::Key_Down);
  EXPECT_EQ(s.selects, 1);
  EXPECT_EQ(seen, 1);
}

TEST(ComboBox, IndexOfTextIgnoresCaseOnTheDecodedText) {
  ListScene s;
  // "\x81\x61" and "\x81\x41" are two different characters whose second bytes are "a" and "A".
  s.box.SetItems({"Arial", gbk::FromUtf8("宋体"), "\x81\x61", "ARIAL", "Courier New"});
  struct Case {
    AnsiString text;
    int want;
  };
  // Folding the raw bytes would turn "\x81\x61" into "\x81\x41" and find item 2 for the latter,
  // where -1 is right. "ARIAL" is also item 3, yet the first match, 0, wins. "Courier" is only the
  // beginning of item 4 and so no match.
  for (const Case& c : {Case{"arial", 0}, Case{"ARIAL", 0}, Case{gbk::FromUtf8("宋体"), 1}, Case{"\x81\x61", 2},
                        Case{"\x81\x41", -1}, Case{"courier new", 4}, Case{"Courier", -1}, Case{"", -1}}) {
    EXPECT_EQ(s.box.IndexOfText(c.text), c.want) << gbk::ToUtf8(c.text);
  }
  EXPECT_EQ(s.selects, 0);
}

TEST(ComboBox, TypingALetterDropsTheListDown) {
  ListScene s;
  s.box.SetItems({"Arial", "Batang", "Courier"});
  s.form.Show();
  EXPECT_FALSE(s.box.DroppedDown());
  s.Key(Qt::Key_B, QStringLiteral("b"));
  EXPECT_TRUE(s.box.DroppedDown());
  EXPECT_EQ(s.box.ItemIndex(), -1);  // nothing picked yet
  EXPECT_EQ(s.selects, 0);
  // The list is closed here, before the scene's destructor hides the form.
  static_cast<QComboBox*>(s.box.Widget())->hidePopup();
}

TEST(ComboBoxOwnerDraw, EachItemIsDrawnWithTheBoxFontAndListColours) {
  ListScene s;
  s.box.SetStyle(TComboBoxStyle::OwnerDrawFixed);
  s.box.SetItemHeight(20);
  s.box.SetItems({"Arial", "Batang"});
  TFont font;
  font.SetName("Batang");
  font.SetSize(9);
  s.box.SetFont(font);
  std::vector<int> drawn;
  TRect seenRect;
  // These keep the brush colours the canvas carries when the handler is entered, read before the
  // handler sets its own white. They must differ between a plain and a selected item.
  TColor brushPlain = 0, brushSelected = 0;
  AnsiString seenFace;
  s.box.OnDrawItem = [&](TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) {
    drawn.push_back(index);
    seenRect = rect;
    seenFace = canvas.Font().Name();
    (state.Selected ? brushSelected : brushPlain) = canvas.Brush().Color;
    canvas.Brush().Color = clWhite;
    canvas.FillRect(rect);
  };
  QImage plain = s.box.RenderItem(1, QSize(151, 20), TOwnerDrawState{});
  QImage selected = s.box.RenderItem(0, QSize(151, 20), TOwnerDrawState{true, true, false});
  EXPECT_EQ(drawn, (std::vector<int>{1, 0}));
  EXPECT_EQ(seenRect.Width(), 151);
  EXPECT_EQ(seenRect.Height(), 20);
  EXPECT_EQ(seenFace, "Batang");
  EXPECT_NE(brushPlain, brushSelected);
  EXPECT_EQ(plain.pixel(75, 10), qRgb(255, 255, 255));  // what the handler drew
  // Index -1 names no item, so the image is null and the handler is not called; the count of drawn
  // items stays at 2.
  EXPECT_TRUE(s.box.RenderItem(-1, QSize(151, 20), TOwnerDrawState{}).isNull());
  EXPECT_EQ(drawn.size(), 2u);
}

TEST(ComboBoxOwnerDraw, TheClosedBoxDrawsTheSelectedItemAndNothingWithoutSelection) {
  ListScene s;
  s.box.SetStyle(TComboBoxStyle::OwnerDrawFixed);
  s.box.SetItems({"Arial", "Batang"});
  std::vector<int> drawn;
  std::vector<bool> inBox;
  s.box.OnDrawItem = [&](TCanvas&, int index, const TRect&, TOwnerDrawState state) {
    drawn.push_back(index);
    inBox.push_back(state.ComboEdit);
  };
  s.form.Show();
  // Grabbing makes the widget paint at once. With nothing selected the handler must not run at
  // all.
  s.box.Widget()->grab();
  EXPECT_TRUE(drawn.empty());
  s.box.SetItemIndex(1);
  s.box.Widget()->grab();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], 1);
  // ComboEdit tells the handler that it draws into the closed box and not into a row of the list.
  EXPECT_TRUE(inBox[0]);
}

// After the program's drawing the focused item gets the dotted focus rectangle, in the dropped-down
// list (where it follows the arrow keys) and in the closed box; other items stay as drawn.
TEST(ComboBoxOwnerDraw, TheFocusedItemIsMarkedByAFocusRectangle) {
  ListScene s;
  s.box.SetStyle(TComboBoxStyle::OwnerDrawFixed);
  s.box.SetItemHeight(20);
  s.box.SetItems({"Arial", "Batang", "Courier", "Dotum"});
  s.box.OnDrawItem = [](TCanvas& canvas, int, const TRect& rect, TOwnerDrawState) {
    canvas.Brush().Color = clWhite;
    canvas.FillRect(rect);
  };
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  QImage focused = s.box.RenderItem(0, QSize(40, 20), TOwnerDrawState{false, true, false});
  QImage plain = s.box.RenderItem(0, QSize(40, 20), TOwnerDrawState{true, false, false});
  // On the border a pixel is black where x + y is even: (39, 1) gives 40 and is black, (0, 19)
  // gives 19 and stays white. The last two points have even sums as well but lie inside, so they
  // keep the handler's white.
  struct Dot {
    int x, y;
    QRgb want;
  } dots[] = {{0, 0, black}, {1, 0, white}, {2, 0, black}, {39, 1, black}, {0, 19, white}, {1, 19, black},
              {20, 10, white}, {1, 1, white}};
  for (const Dot& d : dots) EXPECT_EQ(focused.pixel(d.x, d.y), d.want) << d.x << "," << d.y;
  // This item was drawn as selected but not focused, so even the corner stays white: selection
  // alone brings no rectangle.
  EXPECT_EQ(plain.pixel(0, 0), white);
  EXPECT_EQ(plain.pixel(2, 0), white);

  s.box.SetItemIndex(1);
  s.form.Show();
  auto* combo = static_cast<QComboBox*>(s.box.Widget());
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  // The list opens on the selected row 1, so the first Down leads to row 2 and the second to row
  // 3. The keys go to the list view, which has the current row while the list is open.
  for (int row : {2, 3}) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &down);
    ASSERT_EQ(list->currentIndex().row(), row);
    QImage shot = list->viewport()->grab().toImage();
    for (int item = 0; item < 4; ++item) {
      // visualRect counts in logical pixels and the image in device pixels, hence the factor. A
      // top left corner has the even sum 0, so it is black exactly when the row carries the
      // rectangle.
      const QPoint corner = list->visualRect(combo->model()->index(item, 0)).topLeft() * shot.devicePixelRatio();
      EXPECT_EQ(shot.pixel(corner), item == row ? black : white) << "row " << row << ", item " << item;
    }
  }
  combo->hidePopup();
}

TEST(ComboBoxOwnerDraw, WithoutAHandlerTheItemTextIsDrawn) {
  ListScene s;
  s.box.SetStyle(TComboBoxStyle::OwnerDrawFixed);
  s.box.SetItems({"WWWW", ""});
  QImage text = s.box.RenderItem(0, QSize(60, 20), TOwnerDrawState{});
  QImage empty = s.box.RenderItem(1, QSize(60, 20), TOwnerDrawState{});
  ASSERT_FALSE(text.isNull());
  EXPECT_NE(text, empty);
  // One point is the middle of the empty item, the other the far corner of the item with text.
  // Equal colours there show that the images differ by the text and not by their background.
  EXPECT_EQ(empty.pixel(30, 10), text.pixel(59, 19));  // both the list's background
}

TEST(ComboBoxOwnerDraw, AFailingHandlerIsShown) {
  ListScene s;
  s.box.SetStyle(TComboBoxStyle::OwnerDrawFixed);
  s.box.SetItems({"Arial"});
  s.box.OnDrawItem = [](TCanvas&, int, const TRect&, TOwnerDrawState) { throw EConvertError(u"draw failed"); };
  // The exception does not leave RenderItem: an image still comes back, and the message is shown
  // once with a full stop added.
  EXPECT_FALSE(s.box.RenderItem(0, QSize(20, 20), TOwnerDrawState{}).isNull());
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"draw failed."});
}

}  // namespace
