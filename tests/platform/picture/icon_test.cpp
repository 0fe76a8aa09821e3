/*
 * Builds icon files, loads them with TIcon and checks the size, the transparency and the pixels
 * drawn onto a grey target. Most pictures come from the fixture pattern, whose colour at a point
 * is known by formula, so a pixel is either that colour or untouched grey. WithTransparentDiagonal
 * and Png supply transparent and PNG-coded pictures, and MakeIco wraps them into a file. Damaged
 * files must be refused while the icon is being constructed.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "platform/picture/IconImage.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"

namespace {

// Opaque, as pixel() reports it for an RGB32 target. No pattern colour equals it, since red 128 is
// not a multiple of 36.
constexpr QRgb kGrey = 0xFF808080u;

void ReadIcon(std::span<const uint8_t> bytes) { TIcon icon(bytes); }

// A picture whose pixels on the diagonal are transparent.
QImage WithTransparentDiagonal(int width, int height) {
  QImage image = fixture::PatternImage(width, height).convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < std::min(width, height); ++i) image.setPixel(i, i, 0);
  return image;
}

std::vector<uint8_t> Png(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(data.begin(), data.end());
}

}  // namespace

TEST(Icon, DrawnAtItsOwnSizeAtTheTopLeftThroughItsMask) {
  TIcon icon(fixture::ReadTestData("pattern.ico"));  // left column transparent
  ASSERT_EQ(icon.Width(), 7);
  ASSERT_EQ(icon.Height(), 5);
  QImage target(40, 30, QImage::Format_RGB32);
  target.fill(kGrey);
  icon.Draw(target, QRect(3, 2, 30, 25));  // a larger rectangle does not stretch it
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Drawn at (3, 2), the 7 x 5 icon covers x 3 to 9 and y 2 to 6. Its transparent left column
      // leaves x = 3 grey.
      const bool inside = x >= 4 && x < 10 && y >= 2 && y < 7;
      ASSERT_EQ(target.pixel(x, y), inside ? fixture::PatternColor(x - 3, y - 2) : kGrey) << x << "," << y;
    }
  }
}

TEST(Icon, BitmapIconsWithAndMaskAtSeveralDepths) {
  const QImage image = WithTransparentDiagonal(9, 6);
  for (int bpp : {8, 24, 32}) {
    SCOPED_TRACE(bpp);
    auto dib = fixture::MakeIconDib(image, bpp);
    if (bpp == 32) {  // alpha all 0 is no alpha channel: the mask decides
      // Starts at the alpha byte of the first pixel, behind the 40-byte header, and covers 9 x 6
      // pixels of four bytes. The mask was already made from the original alpha, so it still marks
      // the diagonal.
      for (size_t i = 40 + 3; i < 40 + 9 * 4 * 6; i += 4) dib[i] = 0;
    }
    TIcon icon(fixture::MakeIco({{9, 6, dib}}));
    QImage target(9, 6, QImage::Format_RGB32);
    target.fill(kGrey);
    // The 1 x 1 rectangle gives only the position; the icon is neither shrunk nor clipped to it.
    icon.Draw(target, QRect(0, 0, 1, 1));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 9; ++x) {
        ASSERT_EQ(target.pixel(x, y), x == y ? kGrey : fixture::PatternColor(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(Icon, AlphaOf32BitIconsBlends) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 255, 0));
  TIcon icon(fixture::MakeIco({{2, 1, fixture::MakeIconDib(image, 32)}}));
  QImage target(2, 1, QImage::Format_RGB32);
  target.fill(kGrey);
  icon.Draw(target, QRect(0, 0, 2, 1));
  EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(1, 0), kGrey);
}

TEST(Icon, TheLargestImageIsChosen) {
  const auto small = fixture::MakeIconDib(fixture::PatternImage(4, 4), 24);
  const auto large = fixture::MakeIconDib(fixture::PatternImage(6, 5), 24);
  const auto png = Png(WithTransparentDiagonal(256, 256));
  // The large image stands between two small ones, so taking simply the first or the last would
  // fail.
  TIcon twoBitmaps(fixture::MakeIco({{4, 4, small}, {6, 5, large}, {4, 4, small}}));
  EXPECT_EQ(twoBitmaps.Width(), 6);
  EXPECT_EQ(twoBitmaps.Height(), 5);
  // The directory stores 256 as 0, so a plain comparison of the stored bytes would pick the 6 x 5
  // image.
  TIcon withPng(fixture::MakeIco({{6, 5, large}, {256, 256, png}}));
  EXPECT_EQ(withPng.Width(), 256);
  EXPECT_EQ(withPng.Height(), 256);
  EXPECT_EQ(qAlpha(withPng.Image().pixel(10, 10)), 0);
  EXPECT_EQ(withPng.Image().pixel(11, 10), fixture::PatternColor(11, 10));
}

TEST(Icon, MalformedFilesAreNotValid) {
  const auto dib = fixture::MakeIconDib(fixture::PatternImage(4, 4), 24);
  const auto good = fixture::MakeIco({{4, 4, dib}});
  auto with16 = [&](size_t at, uint16_t v) {
    auto b = good;
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
  };
  auto png = Png(fixture::PatternImage(4, 4));
  auto hugePng = png;
  // Bytes 16 to 19 of a PNG hold the width, highest byte first, so it becomes 0x7F7F0004.
  hugePng[16] = hugePng[17] = 0x7F;  // width 2^31 - ...
  auto brokenPng = png;
  // 40 bytes keep the signature and the whole header chunk (33 bytes), so the size is still
  // readable but the pixels are gone.
  brokenPng.resize(40);
  // The directory takes 6 + 16 bytes, so the picture starts at 22 and its compression field lies
  // at 22 + 16. The last 4 bytes are one row of the mask.
  fixture::ExpectEachFails({
      {"empty", {}},
      {"reserved word set", with16(0, 1)},
      {"type 3", with16(2, 3)},
      {"no images", with16(4, 0)},
      {"two images listed, one there", with16(4, 2)},
      {"image beyond the file", with16(18, 0x7000)},
      {"mask cut off", std::vector<uint8_t>(good.begin(), good.end() - 4)},
      {"compressed 24-bit image", [&] { auto b = good; b[22 + 16] = 1; return b; }()},
      {"huge PNG", fixture::MakeIco({{4, 4, hugePng}})},
      {"broken PNG", fixture::MakeIco({{4, 4, brokenPng}})},
  }, ReadIcon, "Icon image is not valid");
}
