/*
 * Saves pictures as JPEG files in a temporary directory and inspects the result twice: segment by
 * segment, for the format that was written, and by decoding it again through TJPEGImage, for the
 * colours. A failed save must raise EFCreateError with the full path, leave an existing file as it
 * was and leave no other file beside it.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/picture/JpegImage.h"
#include "platform/picture/JpegWriter.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"

namespace {

// A smooth colour gradient with sharp detail in brightness only (the same offset on all three
// channels), which the library's half-resolution colour keeps.
QImage Detail(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Cells of 4 x 4 pixels whose column and row numbers add up to a multiple of 5 are darkened,
      // which gives diagonal bands. Cell (0, 0) is dark, so its first pixel is (20, 20, 140).
      // Channels stay between 20 and 229, so nothing is clipped.
      const int dark = (x / 4 + y / 4) % 5 == 0 ? 60 : 0;
      image.setPixel(x, y, qRgb(80 + x * 150 / width - dark, 80 + y * 150 / height - dark, 200 - dark));
    }
  }
  return image;
}

int Count(const std::vector<fixture::JpegSegment>& segments, int marker) {
  return static_cast<int>(std::count_if(segments.begin(), segments.end(), [&](const auto& s) { return s.marker == marker; }));
}

}  // namespace

TEST(JpegWriter, BaselineSingleScanColourAtQuality100) {
  fixture::TempDir dir;
  const QImage image = Detail(65, 47);  // sizes that are no multiple of the block size
  SaveJpegToFile(image, dir.Path("out.jpg"));
  const auto file = fixture::ReadFile(dir.Path("out.jpg"));
  const auto segments = fixture::JpegSegments(file);
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.front().marker, 0xD8);
  EXPECT_EQ(segments.back().marker, 0xD9);
  EXPECT_EQ(Count(segments, 0xC0), 1);  // baseline frame
  // The other frame kinds: extended, progressive, lossless and arithmetic-coded. 0xC4 is not among
  // them because it marks Huffman tables.
  for (int other : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA}) EXPECT_EQ(Count(segments, other), 0) << other;
  EXPECT_EQ(Count(segments, 0xDA), 1);  // one scan
  for (const auto& s : segments) {
    if (s.marker == 0xC0) {
      // Six fixed bytes (precision, height, width, component count) and three for each of the
      // three components, 15 in all. Height comes before width.
      ASSERT_EQ(s.payload.size(), 6u + 3 * 3);
      EXPECT_EQ(s.payload[0], 8);  // bits a sample
      EXPECT_EQ(s.payload[1] << 8 | s.payload[2], 47);
      EXPECT_EQ(s.payload[3] << 8 | s.payload[4], 65);
      EXPECT_EQ(s.payload[5], 3);  // components
    }
    if (s.marker == 0xDA) {
      EXPECT_EQ(s.payload[0], 3);  // the scan holds all three components
    }
    if (s.marker == 0xDB) {
      // Quality 100: every quantisation value is 1.
      size_t i = 0;
      int tables = 0;
      // One segment may hold several tables. Each starts with a byte whose upper four bits tell
      // whether its 64 values take one or two bytes, so a narrow table advances i by 65 and a wide
      // one by 129.
      while (i < s.payload.size()) {
        const bool wide = s.payload[i] >> 4;
        ++i;
        for (int k = 0; k < 64; ++k, i += wide ? 2 : 1) {
          ASSERT_LT(i, s.payload.size());
          EXPECT_EQ(wide ? s.payload[i] << 8 | s.payload[i + 1] : s.payload[i], 1);
        }
        ++tables;
      }
      EXPECT_GE(tables, 1);
    }
  }
  // Without any table the checks in the loop above would have passed without running.
  EXPECT_GT(Count(segments, 0xDB), 0);

  TJPEGImage back(file);
  EXPECT_FALSE(back.Grayscale());
  EXPECT_FALSE(back.ProgressiveEncoding());
  const QImage& pixels = back.Pixels();
  fixture::ExpectNear(pixels, image, 6, 1);
}

TEST(JpegWriter, WritesABitmap) {
  TBitmap bitmap;
  bitmap.SetSize(16, 8);
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    // Rows hold three bytes a pixel in the order blue, green, red; a writer that swapped them
    // would give red 255 below.
    for (int x = 0; x < 16; ++x) row[3 * x] = 255, row[3 * x + 1] = 0, row[3 * x + 2] = 0;  // blue
  }
  fixture::TempDir dir;
  SaveJpegToFile(bitmap, dir.Path("b.jpeg"));
  TJPEGImage back(fixture::ReadFile(dir.Path("b.jpeg")));
  const QRgb c = back.Pixels().pixel(8, 4);
  EXPECT_NEAR(qBlue(c), 255, 3);
  EXPECT_NEAR(qRed(c), 0, 3);
}

TEST(JpegWriter, AFailedWriteKeepsThePreviousFile) {
  fixture::TempDir dir;
  const std::string path = dir.Path("out.jpg");
  const std::vector<uint8_t> old(100, 7);
  fixture::WriteFile(path, old);
  try {
    // The limit ends with the try block, before the handler runs, so it does not affect the checks
    // that follow.
    fixture::FileSizeLimit limit(2048);
    SaveJpegToFile(Detail(300, 300), path);
    FAIL() << "written";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
  }
  EXPECT_EQ(fixture::ReadFile(path), old);
  // No partly written or temporary file may stay behind either.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.jpg"});
  try {
    SaveJpegToFile(Detail(8, 8), dir.Path("missing/out.jpg"));
    FAIL() << "written";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.Path("missing/out.jpg"));
  }
}
