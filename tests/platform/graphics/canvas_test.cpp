/*
 * Draws fills, text and pictures on bitmap canvases and compares the result pixel by pixel with
 * what the geometry predicts. Font, brush and pixels belong to one bitmap, so each test sets them
 * up before drawing, often through one shared helper. Expected values are computed in the loops
 * from the rectangle, key or offset of the case, which also proves that pixels outside the drawn
 * area are left alone. The last tests follow the coverage plane that a bitmap keeps beside its
 * colours once asked to.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

using testpx::At;
using testpx::InkBox;

namespace {

// A white bitmap whose canvas draws in the Hei face at `pixels` high, in `color`.
void Prepare(TBitmap& b, int w, int h, int pixels, TColor color = clBlack, const std::string& face = testpx::kHei) {
  // Growing fills with the brush colour, so the ground is white only while the brush still has its
  // starting colour.
  b.SetSize(w, h);
  b.Canvas().Font().SetName(face);
  b.Canvas().Font().SetHeight(pixels);
  b.Canvas().Font().SetColor(color);
}

}  // namespace

TEST(Canvas, ClipRectIsTheWholeTarget) {
  TBitmap b;
  b.SetSize(13, 7);
  const TRect r = b.Canvas().ClipRect();
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, 13);
  EXPECT_EQ(r.Bottom, 7);
}

TEST(Canvas, FillRectIsClippedAndNeedsASolidBrush) {
  TBitmap b;
  b.SetSize(10, 10);
  TCanvas& c = b.Canvas();
  c.Brush().Color = 0x0000FF;
  // Clipped to the 10 x 10 target, this leaves columns 0 to 2 of rows 8 and 9. The second fill
  // uses a clear brush and must change nothing.
  c.FillRect(TRect{-5, 8, 3, 20});
  c.Brush().Style = TBrushStyle::Clear;
  c.FillRect(TRect{0, 0, 10, 5});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(b, x, y), (x < 3 && y >= 8) ? 0x0000FFu : clWhite) << x << "," << y;
}

TEST(Canvas, SystemColoursAreResolvedWhenFilled) {
  TBitmap b;
  b.SetSize(2, 2);
  b.Canvas().Brush().Color = clBackground;
  b.Canvas().FillRect(b.Canvas().ClipRect());
  // The pixel holds the resolved colour, not the system index that was given to the brush.
  EXPECT_EQ(At(b, 1, 1), ColorToRGB(clBackground));
}

TEST(Canvas, TextMeasures) {
  TBitmap b;
  Prepare(b, 1, 1, 27);
  TCanvas& c = b.Canvas();
  const AnsiString one = gbk::FromUtf8("一");
  EXPECT_EQ(c.TextWidth(""), 0);
  EXPECT_GT(c.TextWidth(one), 0);
  EXPECT_EQ(c.TextWidth(one + one + one), 3 * c.TextWidth(one));  // whole-pixel advances
  EXPECT_GE(c.TextHeight(""), 27);
  EXPECT_EQ(c.TextHeight(""), c.TextHeight(one));
  EXPECT_EQ(c.TextHeight(""), c.TextHeight("Ag"));
}

TEST(Canvas, TextOutPlacesTheTopLeftCornerAndFillsTheBackground) {
  TBitmap b;
  Prepare(b, 200, 80, 27, 0x800000);
  TCanvas& c = b.Canvas();
  const AnsiString text = gbk::FromUtf8("春风Ag");
  const int w = c.TextWidth(text), h = c.TextHeight(text);
  const int x = 17, y = 9;
  c.Brush().Color = 0x00FF00;
  c.TextOut(x, y, text);
  bool inkInFontColour = false;
  for (int py = 0; py < b.Height(); ++py)
    for (int px = 0; px < b.Width(); ++px) {
      const bool inside = px >= x && px < x + w && py >= y && py < y + h;
      const TColor v = At(b, px, py);
      if (!inside) {
        EXPECT_EQ(v, clWhite) << px << "," << py;
      } else {
        // Inside the measured box each pixel is green background, blue ink or a blend of the two,
        // so a white one would mean the background has a gap.
        EXPECT_NE(v, clWhite) << px << "," << py;
      }
      if (v == 0x800000u) inkInFontColour = true;
    }
  EXPECT_TRUE(inkInFontColour);
  EXPECT_EQ(At(b, x, y), 0x00FF00u);
  // The far corner is the last pixel inside the box, which ties the filled area to exactly the
  // measured width and height.
  EXPECT_EQ(At(b, x + w - 1, y + h - 1), 0x00FF00u);
}

TEST(Canvas, ClearBrushDrawsOnlyTheGlyphsBelowTheTop) {
  TBitmap b;
  Prepare(b, 200, 80, 27);
  TCanvas& c = b.Canvas();
  const AnsiString text = gbk::FromUtf8("春风");
  c.Brush().Style = TBrushStyle::Clear;
  c.TextOut(20, 10, text);
  const testpx::Box ink = InkBox(b);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 10);
  EXPECT_LT(ink.right, 20 + c.TextWidth(text));
  EXPECT_LT(ink.bottom, 10 + c.TextHeight(text));
  EXPECT_EQ(At(b, 20, 10), clWhite);  // no background
  EXPECT_LT(ink.top, 10 + c.TextHeight(text) / 3);  // Han glyphs start near the top of the line
}

TEST(Canvas, TextOutOnAnEmptyBitmapDrawsNothingButMeasures) {
  TBitmap b;
  // With a width of 0 there are no pixels to draw on, yet measuring depends on the font alone and
  // must still work.
  Prepare(b, 0, 5, 20);
  EXPECT_NO_THROW(b.Canvas().TextOut(0, 0, "abc"));
  EXPECT_GT(b.Canvas().TextWidth("abc"), 0);
}

TEST(Canvas, DrawHonoursTheTransparentColourExactly) {
  TBitmap source;
  source.SetSize(4, 3);
  // Some colours miss the white key by one step in a single channel. They must be drawn, since the
  // key matches only on equality.
  const TColor colours[3][4] = {{clWhite, 0xFFFFFE, 0x000000, clWhite},
                                {0x00FF00, clWhite, 0xFEFFFF, 0x123456},
                                {clWhite, clWhite, 0x00FF00, 0x654321}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) testpx::Put(source, x, y, colours[y][x]);

  struct Case {
    bool transparent;
    TColor key;
    int x, y;
  };
  // The 4 x 3 source lies wholly inside the 8 x 7 target at (2,1), is cut at the top left at
  // (-1,-1), at the right and bottom at (5,6), and at the right at (6,1). The third case keeps a
  // key but switches transparency off, so its white pixels are copied too.
  for (const Case& k : {Case{true, clWhite, 2, 1}, Case{true, 0x00FF00, -1, -1}, Case{false, clWhite, 5, 6},
                        Case{true, clWhite, 6, 1}}) {
    TBitmap target;
    target.SetSize(8, 7);
    testpx::FillPattern(target);
    source.Transparent = k.transparent;
    source.TransparentColor = k.key;
    target.Canvas().Draw(k.x, k.y, source);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 8; ++x) {
        const int sx = x - k.x, sy = y - k.y;
        TColor expected = testpx::Pattern(x, y);
        // A target pixel changes only if it maps into the source and is not keyed out. At offset
        // (2,1), target (3,1) maps to source (1,0).
        if (sx >= 0 && sx < 4 && sy >= 0 && sy < 3 && !(k.transparent && colours[sy][sx] == k.key)) {
          expected = colours[sy][sx];
        }
        EXPECT_EQ(At(target, x, y), expected) << x << "," << y << " key " << k.key << " at " << k.x << "," << k.y;
      }
  }
}

TEST(Canvas, StretchDrawFillsTheRectangleClipped) {
  TBitmap picture;
  picture.SetSize(3, 2);
  picture.Canvas().Brush().Color = 0x336699;
  picture.Canvas().FillRect(picture.Canvas().ClipRect());
  TBitmap target;
  target.SetSize(20, 10);
  // The right edge at 30 lies beyond the target's 20 columns, so only columns 12 to 19 are
  // painted.
  target.Canvas().StretchDraw(TRect{12, 3, 30, 8}, picture);
  target.Canvas().StretchDraw(TRect{0, 0, 0, 5}, picture);  // empty: nothing
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(At(target, x, y), (x >= 12 && y >= 3 && y < 8) ? 0x336699u : clWhite) << x << "," << y;
}

TEST(Canvas, StretchDrawOfATransparentBitmapKeepsTheKeyExact) {
  TBitmap picture;
  picture.SetSize(2, 1);
  testpx::Put(picture, 0, 0, clWhite);
  testpx::Put(picture, 1, 0, 0x0000FF);
  // No key is set here, so the test relies on white being the key from the start. Each source
  // pixel covers four columns, and a blend at the seam between columns 3 and 4 would leave a
  // colour that is neither pattern nor red.
  picture.Transparent = true;
  TBitmap target;
  target.SetSize(8, 2);
  testpx::FillPattern(target);
  target.Canvas().StretchDraw(TRect{0, 0, 8, 2}, picture);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(target, x, y), x < 4 ? testpx::Pattern(x, y) : 0x0000FFu) << x;
}

TEST(Canvas, RectanglesBeyondThirtyTwoBitsFail) {
  TBitmap picture;
  picture.SetSize(1, 1);
  TBitmap target;
  target.SetSize(4, 4);
  // Both edges fit in 32 bits, but the width between them is 4000000000, more than the largest
  // signed value of 2147483647.
  EXPECT_THROW(target.Canvas().StretchDraw(TRect{-2000000000, 0, 2000000000, 4}, picture), ERangeError);
}

TEST(Canvas, PositionsAtTheEndsOfThirtyTwoBitsDrawNothing) {
  TBitmap target;
  Prepare(target, 10, 10, 20);
  TBitmap source;
  source.SetSize(5, 5);
  testpx::FillPattern(source);
  const QImage before = target.Image().copy();
  // Adding a width to these positions can pass the end of the range. INT32_MAX - 3 still fits as a
  // start, but with the source's 5 pixels added it does not, and a wrapped sum could land inside
  // the target.
  for (int pos : {INT32_MAX, INT32_MAX - 3, INT32_MIN}) {
    for (const char* face : {testpx::kHei, "@WenQuanYi Zen Hei"}) {
      target.Canvas().Font().SetName(face);
      target.Canvas().TextOut(pos, pos, gbk::FromUtf8("a一b"));
      target.Canvas().TextOut(pos, 0, gbk::FromUtf8("a一b"));
    }
    target.Canvas().Draw(pos, pos, source);
    // Here only one axis is out of range, so a check that looks at the other axis alone would not
    // be enough.
    target.Canvas().Draw(0, pos, source);
  }
  EXPECT_EQ(target.Image(), before);
}

TEST(Canvas, CoverageFollowsFillsTextAndTheWhiteGround) {
  TBitmap b;
  b.SetSize(20, 10);
  testpx::Put(b, 1, 1, 0x123456);
  b.KeepCoverage();  // taken from the white key for the pixels held
  auto coverage = [&](int x, int y) { return int{b.Coverage().constScanLine(y)[x]}; };
  EXPECT_EQ(coverage(1, 1), 255);
  EXPECT_EQ(coverage(2, 1), 0);

  // The resize must carry the coverage along: old values stay at their places and the new white
  // area counts as uncovered.
  Prepare(b, 120, 60, 40);  // grown on white: no coverage
  EXPECT_EQ(coverage(1, 1), 255);
  EXPECT_EQ(coverage(100, 50), 0);
  TCanvas& c = b.Canvas();
  c.Brush().Color = 0xFEFFFF;  // nearly white covers
  c.FillRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(coverage(5, 5), 255);
  c.Brush().Color = clWhite;  // white lays the ground again
  c.FillRect(TRect{0, 0, 5, 10});
  EXPECT_EQ(coverage(2, 5), 0);
  EXPECT_EQ(coverage(7, 5), 255);

  c.Brush().Style = TBrushStyle::Clear;
  c.TextOut(20, 5, gbk::FromUtf8("永"));
  int edges = 0, full = 0;
  // Starting at column 15 leaves out the fills, which reach only to column 9, so just the glyph is
  // counted.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 15; x < b.Width(); ++x) {
      // With coverage 100 each channel must be 155, giving 0x9B9B9B. This ties the colour and
      // coverage planes together at each pixel.
      const int a = coverage(x, y);
      // Black ink blended with white: every channel is 255 - coverage.
      ASSERT_EQ(At(b, x, y), static_cast<TColor>((255 - a) * 0x010101)) << x << "," << y;
      if (a == 255) ++full;
      if (a > 0 && a < 255) ++edges;
    }
  EXPECT_GT(full, 0);
  EXPECT_GT(edges, 0);

  // Text in the white ground's own colour takes coverage away where it falls.
  c.Font().SetColor(clWhite);
  c.TextOut(20, 5, gbk::FromUtf8("永"));
  int left = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 15; x < b.Width(); ++x) left += coverage(x, y) == 255 ? 1 : 0;
  // Only fully covered pixels are counted, so the white text must have lowered at least one of
  // them.
  EXPECT_LT(left, full);
}

TEST(Canvas, TextsOverACoverageLeaveNothingOfEachOtherBehind) {
  // Texts apart from each other come out the same whichever is drawn first: nothing of one is
  // laid again with the next, whatever their lengths, places and colours.
  const auto draw = [](TBitmap& b, bool longFirst) {
    // Coverage is switched on while the bitmap is still empty, so it has to follow the resize that
    // comes next.
    b.KeepCoverage();
    Prepare(b, 160, 120, 20);
    TCanvas& c = b.Canvas();
    c.Brush().Style = TBrushStyle::Clear;
    const auto longText = [&] {
      c.Font().SetColor(0x2040C0);
      c.TextOut(3, 30, gbk::FromUtf8("永和九年岁在癸丑"));
    };
    const auto shortText = [&] {
      c.Font().SetColor(clBlack);
      c.TextOut(60, 80, gbk::FromUtf8("暮春"));
    };
    if (longFirst) {
      longText();
      shortText();
    } else {
      shortText();
      longText();
    }
  };
  TBitmap one, other;
  draw(one, true);
  draw(other, false);
  EXPECT_EQ(one.Image(), other.Image());
  EXPECT_EQ(one.Coverage(), other.Coverage());
  // Two blank bitmaps would also be equal, so this makes sure that something was drawn.
  EXPECT_GT(InkBox(one).Width(), 0);
}
