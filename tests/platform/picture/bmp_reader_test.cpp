/*
 * Runs the BMP reader on committed files, on Qt's own output and on bytes built in place, and
 * compares the decoded pixels with computed colours. picture::DecodeBmp is exercised throughout,
 * with picture::ReadBitmap beside it for the committed files and the huge sizes. ExpectPixels
 * compares colours without alpha, and ReadBmp fits the decoder to the fixture that feeds it
 * damaged files. Input that breaks the format must end in an exception, not in a partial picture.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "platform/graphics/Bitmap.h"
#include "platform/picture/BmpReader.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"

using fixture::Bytes;

namespace {

// Alpha is forced to 255 on both sides, so only colour counts. A failed ASSERT leaves this helper
// but not the calling test, which goes on with its next statement.
void ExpectPixels(const QImage& actual, const QImage& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.pixel(x, y) | 0xFF000000u, expected.pixel(x, y) | 0xFF000000u) << x << "," << y;
    }
  }
}

void ReadBmp(std::span<const uint8_t> bytes) { picture::DecodeBmp(bytes); }

// Eight colours whose channels are 0 or 255 survive every depth, 5-6-5 included.
QImage EightColours(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The low three bits of i switch red, green and blue. A row starts three colours after the
      // row above it: (1, 1) gives 1 + 3 = 4, pure blue, so swapped rows are noticed.
      const int i = (x + 3 * y) % 8;
      image.setPixel(x, y, qRgb(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
    }
  }
  return image;
}

}  // namespace

TEST(BmpReader, ReadsFilesMadeByAnotherWriter) {
  for (const char* name : {"pattern24.bmp", "pattern8.bmp", "pattern_rle8.bmp", "pattern32.bmp"}) {
    SCOPED_TRACE(name);
    const auto file = fixture::ReadTestData(name);
    const QImage image = picture::DecodeBmp(file);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ExpectPixels(image, fixture::PatternImage(7, 5));
    const auto bitmap = picture::ReadBitmap(file);  // the same rows as a 24-bit bitmap
    ExpectPixels(bitmap->Image(), fixture::PatternImage(7, 5));
  }
}

TEST(BmpReader, ReadsQtsOwnBmp) {
  const QImage pattern = fixture::PatternImage(13, 6);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(pattern.save(&buffer, "BMP"));
  ExpectPixels(picture::DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size())), pattern);
}

TEST(BmpReader, EveryDepthTopDownAndBottomUp) {
  // One bit a pixel has room for two colours, so that image is first reduced to black and white;
  // otherwise the comparison could not hold. At 24 bits a row of 11 pixels takes 33 bytes and is
  // stored in 36.
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, top-down " << topDown);
      // Odd widths give padded rows at every depth.
      QImage image = bpp == 1 ? EightColours(11, 3).convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB32)
                              : EightColours(11, 3);
      ExpectPixels(picture::DecodeBmp(fixture::MakeBmp(image, bpp, topDown)), image);
    }
  }
}

TEST(BmpReader, AlphaOf32BitPixelsIsIgnored) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 0));
  image.setPixel(1, 0, qRgba(40, 50, 60, 128));
  const QImage decoded = picture::DecodeBmp(fixture::MakeBmp(image, 32, false));
  // qRgb has alpha 255, so comparing directly, without ExpectPixels, also proves that the stored 0
  // and 128 did not reach the result.
  EXPECT_EQ(decoded.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(decoded.pixel(1, 0), qRgb(40, 50, 60));
}

TEST(BmpReader, CoreHeaderWithThreeByteColourTable) {
  Bytes b;
  // The pixel offset is 14 for the file header, 12 for the core header and 6 for two colours of
  // three bytes, with no fourth byte as in later headers.
  b.U8('B').U8('M').U32(0).U32(0).U32(14 + 12 + 6);
  b.U32(12).U16(3).U16(1).U16(1).U16(1);                // 3 x 1, 1 bit
  b.U8(0).U8(0).U8(255).U8(255).U8(0).U8(0);            // red, blue
  b.U8(0b01000000).U8(0).U8(0).U8(0);                   // red, blue, red
  const QImage image = picture::DecodeBmp(b);
  ASSERT_EQ(image.size(), QSize(3, 1));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 0, 0));
}

TEST(BmpReader, RunLengthRowsWithDeltaAndAbsoluteRuns) {
  // 4 x 2, 8 bits, RLE8: bottom row "1 1 2 3" (a fifth pixel falls outside), then on the top
  // row a delta of two pixels and one pixel of colour 3.
  Bytes b;
  b.U8('B').U8('M').U32(0).U32(0).U32(14 + 40 + 16);
  // Compression 1 is RLE8. The field of colours used is 4, which makes the table 16 bytes long and
  // puts the codes at offset 70.
  b.U32(40).I32(4).I32(2).U16(1).U16(8).U32(1).U32(0).U32(0).U32(0).U32(4).U32(0);
  b.U32(0x000000).U32(0x0000FF).U32(0x00FF00).U32(0xFF0000);  // black, blue, green, red
  b.U8(2).U8(1);                  // two of colour 1
  // The run starts at x = 2, so 2 and 3 fill the row and the last 1 would land at x = 4. It must
  // be dropped and not wrap into the next row. The closing 0 keeps the run at an even length.
  b.U8(0).U8(3).U8(2).U8(3).U8(1).U8(0);  // absolute run "2 3 1", padded
  b.U8(0).U8(0);                  // end of line
  b.U8(0).U8(2).U8(2).U8(0);      // delta: right 2
  b.U8(1).U8(3);                  // one red
  b.U8(0).U8(1);                  // end of bitmap
  const QImage image = picture::DecodeBmp(b);
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(3, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));  // not reached: colour 0
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 0, 0));
}

TEST(BmpReader, MalformedFilesAreNotValid) {
  const std::vector<uint8_t> good = fixture::MakeBmp(EightColours(5, 4), 24, false);
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  // Planes (26) and bits a pixel (28) are neighbouring 16-bit fields; the four-byte helper would
  // overwrite both and blur which one was refused.
  auto with16 = [&](size_t at, uint16_t value) {
    std::vector<uint8_t> b = good;
    b[at] = static_cast<uint8_t>(value);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
    return b;
  };
  // Apart from the empty and shortened files, each case changes one field of the valid file. The
  // changed signature becomes "bm", so the check must be case-sensitive.
  fixture::ExpectEachFails({
      {"empty", {}},
      {"no BM", with16(0, 0x4D42 ^ 0x2020)},
      {"rows cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"rows beyond the file", with(10, 1000)},
      {"header size 7", with(14, 7)},
      {"header size beyond the file", with(14, 5000)},
      {"zero width", with(18, 0)},
      {"negative width", with(18, static_cast<uint32_t>(-5))},
      {"zero height", with(22, 0)},
      {"two planes", with16(26, 2)},
      {"7 bits a pixel", with16(28, 7)},
      {"JPEG compression", with(30, 4)},
      {"RLE8 on 24 bits", with(30, 1)},
      {"100000 x 100000", with(22, 100000)},
      {"32768 wide", with(18, 32768)},
  }, ReadBmp, "Bitmap image is not valid");
}

TEST(BmpReader, HugeSizeFailsBeforeAllocating) {
  // 16384 x 16384 is the most pixels allowed, but the file does not hold its 768 MiB of rows;
  // 20000 x 20000 is beyond the pixel limit. Neither allocates.
  for (int side : {16384, 20000}) {
    Bytes b;
    b.U8('B').U8('M').U32(0).U32(0).U32(54);
    b.U32(40).I32(side).I32(side).U16(1).U16(24).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    // These bytes put the pixel offset inside the file, yet 64 bytes are far less than one row of
    // 16384 x 3 = 49152.
    b.Zeros(64);
    EXPECT_THROW(picture::DecodeBmp(b), EInvalidGraphic);
    EXPECT_THROW(picture::ReadBitmap(b), EInvalidGraphic);
  }
}

TEST(BmpReader, RunLengthCodingTopDownIsNotValid) {
  std::vector<uint8_t> b = fixture::ReadTestData("pattern_rle8.bmp");
  // Height is a signed 32-bit field, and -5 is stored as FB FF FF FF. The rest of the readable
  // file stays as it was, so the sign alone causes the failure.
  b[22] = static_cast<uint8_t>(-5);  // height -5
  b[23] = b[24] = b[25] = 0xFF;
  EXPECT_THROW(picture::DecodeBmp(b), EInvalidGraphic);
}
