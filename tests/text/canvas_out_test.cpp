/*
 * Checks the measuring, sizing and drawing of text blocks by looking at sizes and single pixels.
 * Expected sizes come from the canvas's own TextWidth and TextHeight, so no test depends on fixed
 * font metrics. The vertical drawing is compared pixel by pixel with a horizontal reference that
 * the test turns and blends itself; other tests only ask in which strips ink may appear. Each test
 * makes its own bitmaps or images and shares only the constant poem.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"
#include "text/CanvasOut.h"

using testpx::At;
using testpx::InkBox;

namespace {

// The lines become GBK, where a Chinese character takes two bytes; the byte counts in these tests
// rest on that.
std::vector<AnsiString> Lines(std::initializer_list<const char*> utf8) {
  std::vector<AnsiString> out;
  for (const char* s : utf8) out.push_back(gbk::FromUtf8(s));
  return out;
}

void SetFont(TCanvas& c, const std::string& face, int points, TColor color = 0x202080) {
  c.Font().SetName(face);
  c.Font().SetSize(points);
  c.Font().SetColor(color);
}

// The horizontal drawing of the block on white at (0, 0) with its coverage, as the vertical
// drawing turns it.
void HorizontalReference(TBitmap& ref, const TFont& font, const std::vector<AnsiString>& lines, int spacing) {
  ref.KeepCoverage();
  // The font has to be in place before the next call, which measures the lines with the bitmap's
  // own canvas.
  ref.Canvas().Font() = font;
  SizeBitmapToTextH(ref, lines, spacing);
  DrawLinesH(ref.Canvas(), 0, 0, lines, spacing);
}

// A pixel drawn on white with coverage a (0 < a), laid over `beneath`: its premultiplied colour
// (drawn + a - 255) plus what the coverage leaves of the pixel beneath, channel by channel.
TColor Laid(TColor drawn, int a, TColor beneath) {
  TColor out = 0;
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((drawn >> shift) & 0xFF), b = static_cast<int>((beneath >> shift) & 0xFF);
    // With d 200, a 100 and b 50 the text gives 200 + 100 - 255 = 45 and the pixel beneath (50 *
    // 155 + 127) / 255 = 30, together 75. Adding 127 rounds to the nearest value. The clamp holds
    // the first part to at most a, and the second is at most 255 - a, so the sum never spills into
    // the next channel.
    const int v = std::clamp(d + a - 255, 0, a) + (b * (255 - a) + 127) / 255;
    out |= static_cast<TColor>(v) << shift;
  }
  return out;
}

// True when no channel of `c` is lighter than that channel of both `a` and `b`.
bool NotLighterThanBoth(TColor c, TColor a, TColor b) {
  for (int shift : {0, 8, 16}) {
    if (((c >> shift) & 0xFF) > std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF)) return false;
  }
  return true;
}

// In GBK the lines have 12, 12 and 24 bytes, so the last one sets the length of the block.
const std::vector<AnsiString> kPoem = Lines({"床前明月光，", "疑是地上霜。", "举头望明月，低头思故乡。"});

}  // namespace

TEST(LongestLine, FirstLineWithTheMostBytes) {
  struct Case {
    std::vector<AnsiString> lines;
    int expected;
  };
  // "abcde" has 5 bytes and "春风" only 4, so the shorter looking line wins in either order. In the
  // sixth case "春风" and "abcd" tie at 4 bytes and the earlier one stays, since only a greater
  // length moves the position. Empty lines never exceed the starting length of 0, so the answer
  // remains 0.
  const Case cases[] = {{{}, 0},
                        {Lines({"abcde", "春风"}), 0},
                        {Lines({"春风", "abcde"}), 1},
                        {Lines({"ab", "cd"}), 0},
                        {Lines({"", "", ""}), 0},
                        {Lines({"a", "春风", "abcd"}), 1},
                        {Lines({"", "x"}), 1}};
  for (const Case& c : cases) EXPECT_EQ(LongestLine(c.lines), c.expected) << c.lines.size();
}

TEST(ClearCanvas, WhitensTheWholeSurfaceAndLeavesTheBrushSolidWhite) {
  testpx::Host host(300, 300);
  TImage& image = host.Add<TImage>();
  image.SetBounds(0, 0, 50, 40);
  TCanvas& canvas = image.Canvas();
  canvas.Brush().Color = 0x0000FF;
  canvas.FillRect(canvas.ClipRect());
  canvas.Brush().Color = 0x00FF00;
  // The brush is left with another colour and another style, so ClearCanvas has to set both.
  canvas.Brush().Style = TBrushStyle::Clear;
  image.SetBounds(0, 0, 10, 10);  // the surface stays 50 x 40
  ClearCanvas(canvas);
  EXPECT_EQ(canvas.Brush().Color, clWhite);
  EXPECT_EQ(canvas.Brush().Style, TBrushStyle::Solid);
  const QImage& surface = *canvas.Target();
  ASSERT_EQ(surface.width(), 50);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(surface.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(BlockSize, AlongIsTheLongestLineAcrossCountsLineZerosHeight) {
  TBitmap b;
  SetFont(b.Canvas(), testpx::kHei, 20);
  TCanvas& c = b.Canvas();
  const int h = c.TextHeight("");
  for (int spacing : {0, 5, 17}) {
    for (size_t n = 1; n <= kPoem.size(); ++n) {
      const std::vector<AnsiString> lines(kPoem.begin(), kPoem.begin() + static_cast<long>(n));
      // The call resizes the bitmap each time round while c still refers to its canvas, and the
      // font set at the start must survive that. Three lines with spacing 5 give 3h + 10: spacing
      // lies between lines, not after the last.
      const TextBlockSize size = SizeBitmapToTextH(b, lines, spacing);
      EXPECT_EQ(size.Along, c.TextWidth(lines[LongestLine(lines)]));
      EXPECT_EQ(size.Across, static_cast<int>(n) * h + (static_cast<int>(n) - 1) * spacing);
      EXPECT_EQ(b.Width(), size.Along);
      EXPECT_EQ(b.Height(), size.Across);
    }
  }
}

TEST(BlockSize, ImagesTakeTheBlockSizeOrItsExchangeAndKeepTheirPlace) {
  testpx::Host host(800, 800);
  TImage& image = host.Add<TImage>();
  // The bounds come before the first use of Canvas, which fixes the surface at 1000 x 1000 for the
  // check at the end.
  image.SetBounds(13, 21, 1000, 1000);
  SetFont(image.Canvas(), testpx::kHei, 20);
  const TextBlockSize h = SizeImageToTextH(image, kPoem, 5);
  EXPECT_EQ(image.Left(), 13);
  EXPECT_EQ(image.Top(), 21);
  EXPECT_EQ(image.Width(), h.Along);
  EXPECT_EQ(image.Height(), h.Across);
  // The vertical variant returns the same measure as the horizontal one; only the bounds given to
  // the image exchange the two sides.
  const TextBlockSize v = SizeImageToTextV(image, kPoem, 5);
  EXPECT_EQ(v.Along, h.Along);
  EXPECT_EQ(v.Across, h.Across);
  EXPECT_EQ(image.Width(), v.Across);
  EXPECT_EQ(image.Height(), v.Along);
  // The surface made at first use is neither resized nor replaced.
  EXPECT_EQ(image.Canvas().ClipRect().Right, 1000);
  EXPECT_EQ(image.Canvas().ClipRect().Bottom, 1000);
}

TEST(BlockSize, EmptyCases) {
  testpx::Host host(800, 800);
  TImage& image = host.Add<TImage>();
  image.SetBounds(0, 0, 100, 100);
  SetFont(image.Canvas(), testpx::kHei, 20);
  const int h = image.Canvas().TextHeight("");
  for (int spacing : {0, 7}) {
    TextBlockSize none = SizeImageToTextH(image, {}, spacing);
    EXPECT_EQ(none.Along, 0);
    // With no lines the formula n * h + (n - 1) * spacing leaves -spacing, so spacing 7 gives -7.
    // The value is passed on to the image unchanged, not raised to 0.
    EXPECT_EQ(none.Across, -spacing);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), -spacing);
    none = SizeImageToTextV(image, {}, spacing);
    EXPECT_EQ(image.Width(), -spacing);
    EXPECT_EQ(image.Height(), 0);
    const TextBlockSize oneEmpty = SizeImageToTextH(image, Lines({""}), spacing);  // the text "\r\n"
    EXPECT_EQ(oneEmpty.Along, 0);
    EXPECT_EQ(oneEmpty.Across, h);
    const TextBlockSize allEmpty = SizeImageToTextH(image, Lines({"", "", ""}), spacing);
    EXPECT_EQ(allEmpty.Along, 0);
    EXPECT_EQ(allEmpty.Across, 3 * h + 2 * spacing);
  }
  TBitmap target;
  target.SetSize(20, 20);
  // On a patterned ground a stray white pixel would show too, which a white bitmap would hide.
  testpx::FillPattern(target);
  const QImage before = target.Image().copy();
  DrawLinesH(target.Canvas(), 0, 0, {}, 5);
  DrawLinesV(target.Canvas(), 0, 0, {}, 5);
  // Two empty lines have a height but no length, so DrawLinesV has no pixels to turn.
  DrawLinesV(target.Canvas(), 0, 0, Lines({"", ""}), 5);
  EXPECT_EQ(target.Image(), before);
}

TEST(BlockSize, BytesNotPixelsPickTheLongestLine) {
  TBitmap b;
  SetFont(b.Canvas(), testpx::kHei, 20);
  TCanvas& c = b.Canvas();
  // The two texts have equal byte counts, so the first is taken although it is narrower. This
  // check makes sure the widths really differ in the font; otherwise the next line would prove
  // nothing.
  ASSERT_LT(c.TextWidth("iiii"), c.TextWidth("WWWW"));
  EXPECT_EQ(SizeBitmapToTextH(b, Lines({"iiii", "WWWW"}), 0).Along, c.TextWidth("iiii"));
  const std::vector<AnsiString> mixed = Lines({"abcde", "春风"});
  EXPECT_EQ(SizeBitmapToTextH(b, mixed, 0).Along, c.TextWidth("abcde"));
}

TEST(BlockSize, SizesFromOutsideFailClearly) {
  TBitmap b;
  SetFont(b.Canvas(), testpx::kHei, 20);
  // Three lines need two spacings, about 4.3 billion, more than an int32_t holds. The sum is made
  // in 64 bits and checked before the bitmap is resized, so its width is still 0 afterwards.
  EXPECT_THROW(SizeBitmapToTextH(b, kPoem, 2147483647), ERangeError);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_THROW(b.Canvas().Font().SetSize(100000), ERangeError);

  TBitmap target;
  target.SetSize(10, 10);
  target.Canvas().Font().SetName(testpx::kHei);
  target.Canvas().Font().SetHeight(TFont::MaxPixelHeight);
  const std::vector<AnsiString> wide(3, AnsiString(2000, 'W'));
  // The measure itself still fits here, or ERangeError would come first; the failure is of another
  // kind, the block being too much to draw.
  EXPECT_THROW(DrawLinesV(target.Canvas(), 0, 0, wide, 0), EOutOfResources);
}

TEST(DrawLinesH, LinesStackByTheirHeightAndSpacing) {
  TBitmap b;
  b.SetSize(400, 200);
  SetFont(b.Canvas(), testpx::kHei, 16);
  TCanvas& c = b.Canvas();
  const int h = c.TextHeight(""), spacing = 6, x = 11, y = 7;
  c.Brush().Color = 0xD0D0D0;
  DrawLinesH(c, x, y, kPoem, spacing);
  for (size_t i = 0; i < kPoem.size(); ++i) {
    // Each line starts h + spacing below the one before: with h 20 the tops are 7, 33 and 59.
    const int top = y + static_cast<int>(i) * (h + spacing);
    const int w = c.TextWidth(kPoem[i]);
    // The brush fills exactly the cell of each line, w by h. Two opposite corners must have its
    // colour, and the first column to the right must still be white.
    EXPECT_EQ(At(b, x, top), 0xD0D0D0u) << i;
    EXPECT_EQ(At(b, x + w - 1, top + h - 1), 0xD0D0D0u) << i;
    EXPECT_EQ(At(b, x + w, top), clWhite) << i;
    // The last line has no spacing strip below it to check.
    if (i + 1 < kPoem.size()) {
      for (int s = 0; s < spacing; ++s) EXPECT_EQ(At(b, x, top + h + s), clWhite) << i;
    }
  }
  EXPECT_EQ(c.Brush().Color, 0xD0D0D0u);
}

TEST(DrawLinesH, ClearBrushKeepsInkInsideTheLineStrips) {
  TBitmap b;
  b.SetSize(400, 200);
  SetFont(b.Canvas(), testpx::kHei, 16);
  TCanvas& c = b.Canvas();
  const int h = c.TextHeight(""), spacing = 9;
  c.Brush().Style = TBrushStyle::Clear;
  DrawLinesH(c, 0, 0, kPoem, spacing);
  // Records that each line left ink; without it an empty drawing would pass.
  std::vector<bool> inked(kPoem.size(), false);
  for (int row = 0; row < b.Height(); ++row)
    for (int col = 0; col < b.Width(); ++col) {
      if (At(b, col, row) == clWhite) continue;
      const int line = row / (h + spacing);
      ASSERT_LT(line, static_cast<int>(kPoem.size())) << row;
      ASSERT_LT(row % (h + spacing), h) << "ink in the spacing at row " << row;
      inked[line] = true;
    }
  for (size_t i = 0; i < inked.size(); ++i) EXPECT_TRUE(inked[i]) << i;
}

TEST(DrawLinesV, IsTheClockwiseTurnOfTheHorizontalDrawing) {
  struct Case {
    std::string face;
    int spacing, x, y;
    TColor color;
  };
  // The cases mix vertical and plain faces, a block starting left of and above the target so that
  // it is cut off, and a colour one step from white, which must still be drawn.
  const Case cases[] = {{std::string("@") + testpx::kHei, 5, 30, 12, 0x202080},
                        {testpx::kMing, 0, -4, -9, 0x000000},
                        {std::string("@") + testpx::kMing, 11, 100, 3, 0xFFFFFE}};
  for (const Case& k : cases) {
    TBitmap target;
    target.SetSize(260, 420);
    testpx::FillPattern(target);
    SetFont(target.Canvas(), k.face, 18, k.color);
    target.Canvas().Brush().Color = 0x0000FF;  // the target's brush takes no part
    TBitmap ref;
    HorizontalReference(ref, target.Canvas().Font(), kPoem, k.spacing);
    const int along = ref.Width(), across = ref.Height();

    const TFont fontBefore = target.Canvas().Font();
    DrawLinesV(target.Canvas(), k.x, k.y, kPoem, k.spacing);
    EXPECT_EQ(target.Canvas().Font(), fontBefore);
    EXPECT_EQ(target.Canvas().Brush().Color, 0x0000FFu);

    int edgePixels = 0;
    for (int ty = 0; ty < target.Height(); ++ty)
      for (int tx = 0; tx < target.Width(); ++tx) {
        // Target (x + across - 1 - r, y + c) comes from the horizontal pixel (c, r).
        const int r = k.x + across - 1 - tx, c = ty - k.y;
        const TColor beneath = testpx::Pattern(tx, ty);
        TColor expected = beneath;
        // The range test must come before the coverage is read, since the loop visits the whole
        // target. Pixels outside the block count as coverage 0, so they are required to keep the
        // pattern.
        const int a = (c >= 0 && c < along && r >= 0 && r < across) ? ref.Coverage().constScanLine(r)[c] : 0;
        if (a == 0) {
          if (c >= 0 && c < along && r >= 0 && r < across) {
            // Where there is no coverage the reference must still show its white ground.
            ASSERT_EQ(At(ref, c, r), clWhite);
          }
        } else {
          expected = Laid(At(ref, c, r), a, beneath);
          // Partial coverage marks a smoothed edge. Its colour must lie no higher than the lighter
          // of text and pattern in each channel; a lighter pixel would be a rim left from the
          // white ground of the horizontal drawing.
          if (a < 255) {
            ++edgePixels;
            ASSERT_TRUE(NotLighterThanBoth(At(target, tx, ty), k.color, beneath)) << k.face << " at " << tx << "," << ty;
          }
        }
        ASSERT_EQ(At(target, tx, ty), expected) << k.face << " at " << tx << "," << ty;
      }
    // Without at least one such pixel the edge check above would have tested nothing.
    EXPECT_GT(edgePixels, 0) << "the smoothed glyph edges blend with what lies beneath";
  }
}

TEST(DrawLinesV, ColumnsFromTheRightWithUntouchedSpacingStrips) {
  TBitmap target;
  target.SetSize(300, 400);
  SetFont(target.Canvas(), std::string("@") + testpx::kHei, 16);
  TCanvas& c = target.Canvas();
  const int h = c.TextHeight(""), spacing = 8, x = 20, y = 10;
  const int across = 3 * h + 2 * spacing;
  DrawLinesV(c, x, y, kPoem, spacing);
  std::vector<bool> inked(kPoem.size(), false);
  for (int row = 0; row < target.Height(); ++row)
    for (int col = 0; col < target.Width(); ++col) {
      if (At(target, col, row) == clWhite) continue;
      ASSERT_GE(col, x);
      ASSERT_LT(col, x + across);
      // With h 20 and spacing 8 the block is 76 wide and ends at column 95, which gives 0 and
      // belongs to the first line. Column 67 gives 28, the start of the second line.
      const int fromRight = x + across - 1 - col;  // the row of the horizontal drawing
      ASSERT_LT(fromRight % (h + spacing), h) << "ink in a spacing strip at column " << col;
      inked[fromRight / (h + spacing)] = true;
    }
  for (size_t i = 0; i < inked.size(); ++i) EXPECT_TRUE(inked[i]) << i;
}

TEST(DrawLinesV, WhiteTextVanishesNearlyWhiteTextShows) {
  for (TColor color : {clWhite, TColor{0xFFFFFE}}) {
    TBitmap target;
    target.SetSize(100, 200);
    testpx::FillPattern(target);
    const QImage before = target.Image().copy();
    SetFont(target.Canvas(), std::string("@") + testpx::kHei, 20, color);
    DrawLinesV(target.Canvas(), 0, 0, kPoem, 0);
    // One comparison serves both colours: the image must be unchanged for white and must differ
    // for the colour one step below it.
    EXPECT_EQ(target.Image() == before, color == clWhite) << color;
  }
}

TEST(DrawLinesV, AVerticalFaceKeepsCharactersUpright) {
  struct Case {
    const char* text;
    bool vertical;
    const char* expect;  // "wide", "tall" or "top-right"
  };
  // The stroke "一" stays wide in a vertical face but is turned to stand tall in a plain one. The
  // dash has to run down the column and the brackets lie across it, while commas and stops sit in
  // the top right of their cell.
  const Case cases[] = {{"一", true, "wide"},        {"一", false, "tall"},   {"——", true, "tall"},
                        {"（", true, "wide"},        {"《", true, "wide"},    {"，", true, "top-right"},
                        {"。", true, "top-right"},   {"、", true, "top-right"}};
  for (const char* face : {testpx::kHei, testpx::kMing}) {
    for (const Case& k : cases) {
      TBitmap target;
      target.SetSize(120, 120);
      SetFont(target.Canvas(), (k.vertical ? "@" : "") + std::string(face), 40, clBlack);
      const std::vector<AnsiString> lines = Lines({k.text});
      TBitmap probe;
      probe.Canvas().Font() = target.Canvas().Font();
      // DrawLinesV returns no size, so a second bitmap with the same font measures the block for
      // the position checks below.
      const TextBlockSize block = SizeBitmapToTextH(probe, lines, 0);
      DrawLinesV(target.Canvas(), 0, 0, lines, 0);
      const testpx::Box ink = InkBox(target);
      // The comparisons that follow mean nothing without ink, so the test stops here if none was
      // drawn.
      ASSERT_FALSE(ink.Empty()) << face << " " << k.text;
      const std::string expect = k.expect;
      if (expect == "wide") {
        EXPECT_GT(ink.Width(), ink.Height()) << face << " " << k.text;
      }
      if (expect == "tall") {
        EXPECT_GT(ink.Height(), ink.Width()) << face << " " << k.text;
      }
      if (expect == "top-right") {
        // The block is one column `Across` wide and `Along` high.
        EXPECT_GT(ink.CentreX(), block.Across / 2.0) << face << " " << k.text;
        EXPECT_LT(ink.CentreY(), block.Along / 2.0) << face << " " << k.text;
      }
    }
  }
}
