/*
 * Checks how JPEG bytes built in memory are read, decoded and drawn. Constructing a TJPEGImage
 * settles the header facts (size, grey, progressive) or throws EJPEG; the scans are read later, at
 * the first Pixels() or Draw(), so header failures and scan failures are tested separately. The
 * helpers make a source picture, patch a size into a finished file, or turn a constructor failure
 * into text. Since JPEG loses detail, decoded pixels are compared with tolerances.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <jerror.h>

#include <set>

#include "platform/picture/JpegImage.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TestApp.h"

namespace {

// Red rises from 0 to 255 left to right, green from top to bottom, and blue stays at 128. Both
// sides must be at least 2, because the divisor is the side minus 1. In a 64 x 48 picture the
// pixel (32, 24) gets red 32 * 255 / 63 = 129 and green 24 * 255 / 47 = 130.
QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128));
  }
  return image;
}

// Only the constructor runs here, so a fault that shows up in the scans still gives "read". An
// exception of a class other than EJPEG passes through and fails the test.
std::string JpegFailure(std::vector<uint8_t> bytes) {
  try {
    TJPEGImage image(std::move(bytes));
  } catch (const EJPEG& e) {
    return e.what();
  }
  return "read";
}

std::string Expected(int code) { return "JPEG error #" + std::to_string(code); }

// The same file with the frame header's height and width replaced.
std::vector<uint8_t> WithSize(std::vector<uint8_t> file, int width, int height) {
  // In a frame header the marker, the length and the sample precision take 5 bytes, so the height
  // starts at offset + 5 and the width at offset + 7, high byte first: 40000 is stored as 0x9C,
  // 0x40. The compressed data is left alone, so the result suits header tests and not decoding.
  // Sizes must fit 16 bits.
  for (const auto& s : fixture::JpegSegments(file)) {
    if (s.marker == 0xC0 || s.marker == 0xC2) {
      file[s.offset + 5] = static_cast<uint8_t>(height >> 8);
      file[s.offset + 6] = static_cast<uint8_t>(height);
      file[s.offset + 7] = static_cast<uint8_t>(width >> 8);
      file[s.offset + 8] = static_cast<uint8_t>(width);
    }
  }
  return file;
}

// Counts the colours the pixels really use, which can be fewer than the entries of an indexed
// image's colour table.
size_t DistinctColours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return colours.size();
}

}  // namespace

TEST(JpegImage, ColourPictureDecodesToItsSizeAndColours) {
  const QImage source = Gradient(64, 48);
  TJPEGImage jpeg(fixture::MakeJpeg(source, false, false));
  EXPECT_EQ(jpeg.Width(), 64);
  EXPECT_EQ(jpeg.Height(), 48);
  EXPECT_FALSE(jpeg.Grayscale());
  EXPECT_FALSE(jpeg.ProgressiveEncoding());
  const QImage& pixels = jpeg.Pixels();
  EXPECT_EQ(pixels.format(), QImage::Format_RGB888);
  fixture::ExpectNear(pixels, source, 10, 3);
}

TEST(JpegImage, GreyPictureDecodesToAtMost236Levels) {
  // One column for each of the 256 grey values, so the decoder has to merge neighbouring levels to
  // stay within 236.
  QImage ramp(256, 4, QImage::Format_RGB32);
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 4; ++y) ramp.setPixel(x, y, qRgb(x, x, x));
  }
  TJPEGImage jpeg(fixture::MakeJpeg(ramp, true, false, 100));
  EXPECT_TRUE(jpeg.Grayscale());
  const QImage& pixels = jpeg.Pixels();
  EXPECT_EQ(pixels.format(), QImage::Format_Indexed8);
  EXPECT_LE(pixels.colorCount(), 236);
  const size_t levels = DistinctColours(pixels);
  EXPECT_LE(levels, 236u);
  EXPECT_GE(levels, 200u);  // a ramp of 256 levels keeps nearly all of them
  // Steps of 15 reach both ends of the ramp, 0 and 255. The tolerance of 6 leaves room for the
  // merged levels as well as for the compression.
  for (int x = 0; x < 256; x += 15) {
    const QRgb c = pixels.pixel(x, 1);
    EXPECT_EQ(qRed(c), qGreen(c));
    EXPECT_NEAR(qRed(c), x, 6) << x;
  }
}

TEST(JpegImage, OnADisplayOf8BitsColourPicturesDecodeTo236Colours) {
  // The 8-bit depth has to be in force before the picture is made and decoded; it lasts until the
  // end of the test.
  fixture::ScopedScreen screen([](TScreenMetrics& m) { m.Depth = 8; });
  const QImage source = Gradient(64, 48);
  TJPEGImage jpeg(fixture::MakeJpeg(source, false, false));
  const QImage& pixels = jpeg.Pixels();
  EXPECT_EQ(pixels.format(), QImage::Format_Indexed8);
  EXPECT_LE(pixels.colorCount(), 236);
  EXPECT_LE(DistinctColours(pixels), 236u);
  // The middle of the gradient, about 129 in red and 130 in green. A palette of 236 entries is
  // coarse for a full gradient, hence the wide tolerance of 40.
  const QRgb a = pixels.pixel(32, 24), b = source.pixel(32, 24);
  EXPECT_NEAR(qRed(a), qRed(b), 40);
  EXPECT_NEAR(qGreen(a), qGreen(b), 40);
}

TEST(JpegImage, CmykPictureDecodesToRgb) {
  const QImage source = Gradient(32, 24);
  TJPEGImage jpeg(fixture::MakeCmykJpeg(source));
  EXPECT_FALSE(jpeg.Grayscale());
  EXPECT_EQ(jpeg.Pixels().format(), QImage::Format_RGB888);
  fixture::ExpectNear(jpeg.Pixels(), source, 12, 3);
}

TEST(JpegImage, ProgressiveFileIsReadAndDecoded) {
  const QImage source = Gradient(40, 30);
  TJPEGImage jpeg(fixture::MakeJpeg(source, false, true));
  EXPECT_TRUE(jpeg.ProgressiveEncoding());
  EXPECT_EQ(jpeg.Pixels().size(), QSize(40, 30));
  // The top-right corner, where the source's red is 39 * 255 / 39 = 255.
  EXPECT_NEAR(qRed(jpeg.Pixels().pixel(39, 0)), 255, 10);
}

TEST(JpegImage, HeaderFailuresCarryLibjpegsMessageNumber) {
  const auto good = fixture::MakeJpeg(Gradient(16, 16), false, false);
  EXPECT_EQ(JpegFailure({}), Expected(JERR_INPUT_EMPTY));
  EXPECT_EQ(JpegFailure({'B', 'M', 1, 2, 3}), Expected(JERR_NO_SOI));
  // The same bytes as above, now against a literal: the other checks follow jerror.h, while this
  // one pins the number users see.
  EXPECT_EQ(JpegFailure({'B', 'M', 1, 2, 3}), "JPEG error #53");
  EXPECT_EQ(TApplication::ErrorBoxText(u"JPEG error #53"), u"JPEG error #53.");
  // Thirty bytes hold the start-of-image marker but stop well before the first scan, so libjpeg
  // runs out of header without finding an image.
  EXPECT_EQ(JpegFailure(std::vector<uint8_t>(good.begin(), good.begin() + 30)), Expected(JERR_NO_IMAGE));
  EXPECT_EQ(JpegFailure(WithSize(good, 0, 16)), Expected(JERR_EMPTY_IMAGE));
}

TEST(JpegImage, HugeSizesFailAtTheHeader) {
  const auto good = fixture::MakeJpeg(Gradient(16, 16), false, false);
  // Beyond libjpeg's own limit, beyond the side limit, and beyond the pixel limit.
  EXPECT_EQ(JpegFailure(WithSize(good, 65535, 65535)), Expected(JERR_IMAGE_TOO_BIG));
  // 40000 is below libjpeg's own maximum of 65500, and 40000 x 16 is only 640,000 pixels, so it is
  // the side length that is refused.
  EXPECT_EQ(JpegFailure(WithSize(good, 40000, 16)), Expected(JERR_IMAGE_TOO_BIG));
  // 900,000,000 pixels against the 268,435,456 that the next case shows to be accepted.
  EXPECT_EQ(JpegFailure(WithSize(good, 30000, 30000)), Expected(JERR_IMAGE_TOO_BIG));
  // The data behind the header still describes 16 x 16 pixels. Asking for Pixels() here would
  // start a decode of the full 2^28, so only the size is read.
  TJPEGImage largest(WithSize(good, 16384, 16384));  // 2^28 pixels: the most allowed
  EXPECT_EQ(largest.Width(), 16384);
}

TEST(JpegImage, PixelsAreDecodedAtTheFirstDrawing) {
  // A second frame header between the scans of a progressive file is found only when the
  // scans are read: the header reads, the drawing fails.
  auto file = fixture::MakeJpeg(Gradient(32, 32), false, true);
  const auto segments = fixture::JpegSegments(file);
  size_t frameAt = 0, frameLength = 0, secondScan = 0;
  int scans = 0;
  for (const auto& s : segments) {
    // The payload leaves out the two marker bytes and the two length bytes, so adding 4 gives the
    // whole segment.
    if (s.marker == 0xC2) frameAt = s.offset, frameLength = s.payload.size() + 4;
    if (s.marker == 0xDA && ++scans == 2) secondScan = s.offset;
  }
  // Offset 0 belongs to the start-of-image marker, so it can stand for "no second scan found".
  ASSERT_NE(secondScan, 0u);
  // The header is copied out first, because a vector must not be given a range of its own elements
  // to insert.
  std::vector<uint8_t> frame(file.begin() + static_cast<ptrdiff_t>(frameAt),
                             file.begin() + static_cast<ptrdiff_t>(frameAt + frameLength));
  file.insert(file.begin() + static_cast<ptrdiff_t>(secondScan), frame.begin(), frame.end());

  TJPEGImage jpeg(file);
  EXPECT_EQ(jpeg.Width(), 32);
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  try {
    jpeg.Draw(target, target.rect());
    FAIL() << "drawn";
  } catch (const EJPEG& e) {
    EXPECT_EQ(std::string(e.what()), Expected(JERR_SOF_DUPLICATE));
  }
  // The failure came before any painting: the target is still white.
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_THROW(jpeg.Pixels(), EJPEG);  // and again at the next request
  // Decoded once: every later request gets the very failure the first one met.
  auto failure = [&jpeg] {
    try {
      jpeg.Pixels();
    } catch (const EJPEG&) {
      // Returns a handle to the exception object itself, so two calls can be compared by identity
      // and not just by message.
      return std::current_exception();
    }
    return std::exception_ptr();
  };
  const std::exception_ptr first = failure(), second = failure();  // both held: a new one is elsewhere
  // Two null handles would compare equal, so the test must first know that something was thrown.
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
}

TEST(JpegImage, DrawnStretchedIntoItsRectangle) {
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  TJPEGImage jpeg(fixture::MakeJpeg(red, false, false));
  QImage target(60, 40, QImage::Format_RGB32);
  target.fill(Qt::white);
  jpeg.Draw(target, QRect(10, 5, 40, 30));
  // The rectangle covers x 10 to 49 and y 5 to 34; these are its first pixel, its last pixel and
  // one inside.
  for (const QPoint p : {QPoint(10, 5), QPoint(49, 34), QPoint(30, 20)}) {
    EXPECT_NEAR(qRed(target.pixel(p)), 255, 6);
    EXPECT_NEAR(qGreen(target.pixel(p)), 0, 6);
  }
  // Each point lies exactly one pixel beyond one side: left, right, top and bottom.
  for (const QPoint p : {QPoint(9, 5), QPoint(50, 20), QPoint(30, 4), QPoint(30, 35)}) {
    EXPECT_EQ(target.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
  }
}
