/*
 * Checks the font settings and the Qt font built from them. Point sizes are turned into pixel
 * heights at the screen resolution in force, and the size is read back from that height. Setters
 * with out-of-range values throw and leave the earlier state, and the Qt conversion adds what
 * drawing needs, such as a pixel size and a fallback family.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "platform/graphics/Font.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

namespace {

struct SizeCase {
  int ppi;
  int points;
  int pixels;
};

}  // namespace

TEST(Font, PointsToPixelsAndBack) {
  // The height is points * ppi / 72 rounded to the nearest pixel: 20 points at 96 give 26.67, so
  // 27, and 10 points give 13.33, so 13.
  const SizeCase cases[] = {{96, 20, 27}, {96, 10, 13}, {96, 8, 11}, {96, 9, 12},
                            {120, 20, 33}, {120, 10, 17}, {120, 9, 15}, {72, 13, 13}};
  for (const SizeCase& c : cases) {
    testpx::ScopedPpi ppi(c.ppi);
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height(), c.pixels) << c.points << " pt at " << c.ppi;
    EXPECT_EQ(font.Size(), c.points) << c.points << " pt at " << c.ppi;
  }
}

TEST(Font, EverySizeReadsBackAtCommonResolutions) {
  // From 72 pixels an inch upwards, neighbouring point sizes are at least one pixel apart, so
  // rounding keeps them distinct and each can be recovered.
  for (int ppi : {72, 96, 120, 144, 192}) {
    testpx::ScopedPpi scoped(ppi);
    TFont font;
    for (int points = 1; points <= 300; ++points) {
      font.SetSize(points);
      ASSERT_EQ(font.Size(), points) << points << " pt at " << ppi;
    }
  }
}

TEST(Font, SizeZeroAsksForTheDefaultHeight) {
  TFont font;
  font.SetSize(0);
  EXPECT_EQ(font.Height(), 0);
  EXPECT_EQ(font.Size(), 0);
  // Height 0 stays stored as a request for the default, and only the effective height and the Qt
  // font replace it with a real number.
  EXPECT_EQ(font.EffectivePixelHeight(), TFont::DefaultPixelHeight);
  EXPECT_EQ(font.ToQFont().pixelSize(), TFont::DefaultPixelHeight);
}

TEST(Font, HugeSizesFailClearly) {
  TFont font;
  font.SetSize(20);
  try {
    font.SetSize(2000000000);
    FAIL() << "no failure";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Font size 2000000000 is out of range");
  }
  // The failed call must not have touched the size.
  EXPECT_EQ(font.Size(), 20);
  EXPECT_THROW(font.SetHeight(TFont::MaxPixelHeight + 1), ERangeError);
  font.SetHeight(TFont::MaxPixelHeight);
  EXPECT_EQ(font.Height(), TFont::MaxPixelHeight);
}

TEST(Font, NamesAreKeptAsGiven) {
  TFont font;
  EXPECT_EQ(font.Name(), "Default");
  font.SetName(testpx::kHei);
  // An empty name is ignored and the earlier face stays.
  font.SetName("");
  EXPECT_EQ(font.Name(), testpx::kHei);
  EXPECT_FALSE(font.IsVertical());
  font.SetName(std::string("@") + testpx::kHei);
  EXPECT_EQ(font.Name(), std::string("@") + testpx::kHei);
  EXPECT_TRUE(font.IsVertical());
  // The leading @ marks a vertical face and stays in the name, but Qt is asked for the family
  // without it.
  EXPECT_EQ(font.ToQFont().families().front(), QString::fromLatin1(testpx::kHei));
  const AnsiString song = gbk::FromUtf8("宋体");
  font.SetName(song);
  EXPECT_EQ(font.Name(), song);
  EXPECT_EQ(font.ToQFont().families().front(), QString::fromUtf8("宋体"));
}

TEST(Font, QtFontIsPixelSizedUnkernedAndFallsBackToAChineseFace) {
  TFont font;
  font.SetName(testpx::kMing);
  font.SetHeight(27);
  font.SetStyle(TFontStyles{true, true, true, true});
  const QFont q = font.ToQFont();
  EXPECT_EQ(q.pixelSize(), 27);
  EXPECT_FALSE(q.kerning());
  EXPECT_EQ(q.hintingPreference(), QFont::PreferFullHinting);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.italic());
  EXPECT_TRUE(q.underline());
  EXPECT_TRUE(q.strikeOut());
  // The requested face comes first and the fallback second, so glyphs missing from the first can
  // come from the other.
  ASSERT_EQ(q.families().size(), 2);
  EXPECT_EQ(q.families()[1], QString::fromLatin1(testpx::kHei));
}

TEST(Font, DefaultIsTheDesktopFamily) {
  TFont font;
  EXPECT_EQ(font.ToQFont().families().front(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}
