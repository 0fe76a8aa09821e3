/*
 * Compares faces whose name starts with @ with their plain counterparts. Such a face measures the
 * same and draws single-byte characters the same, but turns double-byte characters inside their
 * cells. Most tests prepare a bitmap for each of the two faces, draw the same text at the same
 * place and compare whole images or the boxes around the ink. The last one draws a mixed run,
 * where underline and background must be continuous although turned and upright characters
 * alternate.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

using testpx::At;
using testpx::InkBox;

namespace {

void UseFace(TBitmap& b, const std::string& face, int w, int h, TFontStyles style = {}) {
  b.SetSize(w, h);
  b.Canvas().Font().SetName(face);
  b.Canvas().Font().SetHeight(32);
  b.Canvas().Font().SetColor(clBlack);
  b.Canvas().Font().SetStyle(style);
}

std::string Vertical(const char* face) { return std::string("@") + face; }

}  // namespace

TEST(VerticalFace, MeasuresLikeItsPlainFace) {
  for (const char* face : {testpx::kHei, testpx::kMing}) {
    // One pixel is enough here, since only measurements are taken.
    TBitmap plain, vertical;
    UseFace(plain, face, 1, 1);
    UseFace(vertical, Vertical(face), 1, 1);
    for (const char* utf8 : {"", "一", "床前明月光，", "abc", "春a风b（月）", "1990年"}) {
      const AnsiString text = gbk::FromUtf8(utf8);
      EXPECT_EQ(vertical.Canvas().TextWidth(text), plain.Canvas().TextWidth(text)) << face << " " << utf8;
      EXPECT_EQ(vertical.Canvas().TextHeight(text), plain.Canvas().TextHeight(text)) << face << " " << utf8;
    }
  }
}

TEST(VerticalFace, DoubleByteCharactersLieTurnedInTheirCell) {
  TBitmap plain, vertical;
  UseFace(plain, testpx::kHei, 100, 60);
  UseFace(vertical, Vertical(testpx::kHei), 100, 60);
  const AnsiString one = gbk::FromUtf8("一");
  plain.Canvas().TextOut(10, 5, one);
  vertical.Canvas().TextOut(10, 5, one);
  const testpx::Box flat = InkBox(plain), turned = InkBox(vertical);
  ASSERT_FALSE(flat.Empty());
  ASSERT_FALSE(turned.Empty());
  // The character is a single horizontal stroke, so its ink is wide and flat, and a quarter turn
  // must make it tall and narrow. The checks below hold the turned ink inside the cell of the
  // unturned advance and line height.
  EXPECT_GT(flat.Width(), 3 * flat.Height());
  EXPECT_GT(turned.Height(), 3 * turned.Width());
  const int advance = vertical.Canvas().TextWidth(one), height = vertical.Canvas().TextHeight(one);
  EXPECT_GE(turned.left, 10);
  EXPECT_LT(turned.right, 10 + advance);
  EXPECT_GE(turned.top, 5);
  EXPECT_LT(turned.bottom, 5 + height);
}

TEST(VerticalFace, SingleByteCharactersAreDrawnAsTheyAre) {
  // Single bytes of the code page, not characters below 0x80: "€" is the one byte 0x80.
  for (const char* utf8 : {"Abc 12", "€", "a€1"}) {
    const AnsiString text = gbk::FromUtf8(utf8);
    TBitmap plain, vertical;
    UseFace(plain, testpx::kHei, 120, 50);
    UseFace(vertical, Vertical(testpx::kHei), 120, 50);
    plain.Canvas().TextOut(3, 4, text);
    vertical.Canvas().TextOut(3, 4, text);
    // Whole images are compared, so position and edge smoothing must match as well as shape.
    EXPECT_EQ(plain.Image(), vertical.Image()) << utf8;
  }
}

TEST(VerticalFace, OneUnderlineAndOneBackgroundAcrossTheRun) {
  TBitmap b;
  UseFace(b, Vertical(testpx::kHei), 300, 60, TFontStyles{false, false, true, false});
  TCanvas& c = b.Canvas();
  const AnsiString text = gbk::FromUtf8("一二ab三");
  const int x = 7, y = 3, w = c.TextWidth(text), h = c.TextHeight(text);
  c.Brush().Color = 0xC0C0C0;
  c.TextOut(x, y, text);
  bool solidRow = false;
  for (int row = y; row < y + h && !solidRow; ++row) {
    bool all = true;
    // A row counts only if it is pure black from the first to the last column of the run. An
    // underline drawn separately for each character with gaps between would fail.
    for (int col = x; col < x + w && all; ++col) all = At(b, col, row) == clBlack;
    solidRow = all;
  }
  EXPECT_TRUE(solidRow) << "no underline across the whole run";
  for (int row = 0; row < b.Height(); ++row)
    for (int col = 0; col < b.Width(); ++col) {
      const bool inside = col >= x && col < x + w && row >= y && row < y + h;
      if (!inside) {
        ASSERT_EQ(At(b, col, row), clWhite) << col << "," << row;
      }
    }
  // The top left corner lies inside the box but has no ink, so it shows the background colour.
  EXPECT_EQ(At(b, x, y), 0xC0C0C0u);
}
