/*
 * Exercises a bitmap through its size calls, its canvas, its scan lines and its Qt image. Most
 * tests set a size, paint with the canvas or the pixel helpers, then read pixels back as colours
 * with red in the low byte. The canvas brush is shared state: it paints fills and also colours the
 * area a growing bitmap gains, so the order of brush changes and size calls matters.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

using testpx::At;

TEST(Bitmap, StartsEmptyAndGrowsWhite) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  b.SetSize(5, 3);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(b, x, y), clWhite);
}

TEST(Bitmap, ScanLinesHoldBlueGreenRed) {
  TBitmap b;
  b.SetSize(2, 2);
  b.Canvas().Brush().Color = 0x00563412;  // red 0x12, green 0x34, blue 0x56
  b.Canvas().FillRect(TRect{1, 1, 2, 2});
  // The filled rectangle excludes its right and bottom edges, so it covers only pixel (1,1). At
  // three bytes a pixel that is bytes 3 to 5 of row 1, while byte 0 belongs to the untouched white
  // pixel (0,1).
  const uint8_t* row = b.ScanLine(1);
  EXPECT_EQ(row[3], 0x56);
  EXPECT_EQ(row[4], 0x34);
  EXPECT_EQ(row[5], 0x12);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(b.Image().format(), QImage::Format_BGR888);
}

TEST(Bitmap, CanvasBrushStartsSolidWhite) {
  TBitmap b;
  EXPECT_EQ(b.Canvas().Brush().Color, clWhite);
  EXPECT_EQ(b.Canvas().Brush().Style, TBrushStyle::Solid);
}

TEST(Bitmap, ResizeKeepsOldPixelsAndFillsWithTheBrushColour) {
  TBitmap b;
  b.SetSize(3, 2);
  testpx::FillPattern(b);
  b.Canvas().Brush().Color = 0x00ABCDEF;
  b.SetSize(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(b, x, y), (x < 3 && y < 2) ? testpx::Pattern(x, y) : 0x00ABCDEFu) << x << "," << y;
  b.SetWidth(2);
  b.SetHeight(1);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(At(b, 1, 0), testpx::Pattern(1, 0));
}

TEST(Bitmap, ZeroOrNegativeExtentHoldsNoPixels) {
  TBitmap b;
  b.SetSize(4, 0);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_TRUE(b.Image().isNull());
  EXPECT_THROW(b.ScanLine(0), ERangeError);
  // A negative width becomes 0 but the height of 7 is kept, so setting only the width afterwards
  // yields 2 x 7 pixels.
  b.SetSize(-3, 7);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 7);
  EXPECT_TRUE(b.Image().isNull());
  b.SetWidth(2);
  EXPECT_EQ(At(b, 1, 6), clWhite);
  EXPECT_THROW(b.ScanLine(7), ERangeError);
  EXPECT_THROW(b.ScanLine(-1), ERangeError);
}

TEST(Bitmap, OversizedBitmapsFailBeforeAllocatingAndKeepTheirPixels) {
  TBitmap b;
  b.SetSize(2, 2);
  testpx::Put(b, 1, 1, 0x010203);
  try {
    b.SetSize(100000, 100000);
    FAIL() << "no failure";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), u"Not enough storage for a bitmap of 100000 x 100000 pixels");
  }
  // Multiplied in 32 bits these extents would overflow, so the size check has to use wider
  // arithmetic.
  EXPECT_THROW(b.SetSize(2147483647, 2147483647), EOutOfResources);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(At(b, 1, 1), 0x010203u);
}

TEST(Bitmap, DrawsItselfStretchedAsAGraphic) {
  TBitmap b;
  b.SetSize(2, 2);
  b.Canvas().Brush().Color = 0x0000FF;
  b.Canvas().FillRect(b.Canvas().ClipRect());
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  const TGraphic& graphic = b;
  EXPECT_EQ(graphic.Width(), 2);
  // The rectangle covers columns 2 to 7 and rows 2 to 5, so column 8 and row 6 must stay white.
  graphic.Draw(target, QRect(2, 2, 6, 4));
  EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(7, 5), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(8, 5), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(7, 6), qRgb(255, 255, 255));
}
