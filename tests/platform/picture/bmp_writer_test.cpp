/*
 * Saves pictures as BMP files in temporary folders and checks the bytes, the files left behind and
 * the error raised when saving fails. The pictures come from an image, a bitmap or a canvas,
 * through overloads of SaveBitmapToFile. Results are read back raw, through our own decoder and
 * through Qt, so an error shared by writer and decoder would still show. The failure tests expect
 * EFCreateError, an untouched earlier file and no stray files in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/picture/BmpReader.h"
#include "platform/picture/BmpWriter.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  // at() throws on a file that is too short, which fails the test instead of reading past the end.
  // The top byte is cast first because shifting a promoted int of 128 or more by 24 would reach
  // the sign bit.
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}
uint32_t U16At(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }

// Colours whose channels are 0 or 255 are exact at every depth.
QImage Colours(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bit 0 of i follows y alone, so red is 0 on even rows and 255 on odd ones, and neighbouring
      // rows differ at every x.
      const int i = (2 * x + y) % 8;
      image.setPixel(x, y, qRgb(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
    }
  }
  return image;
}

// Returns the error text, or "written" when nothing was thrown, so one string comparison covers
// both outcomes. Other exception types pass through and fail the test.
std::string CreateFailure(const QImage& image, const std::string& path) {
  try {
    SaveBitmapToFile(image, path, 32);
  } catch (const EFCreateError& e) {
    return e.what();
  }
  return "written";
}

}  // namespace

TEST(BmpWriter, HeaderRowsAndPaddingByteByByte) {
  const struct {
    // The depth asked for, the bits a pixel really stored, and the row length in bytes. Depths 8,
    // 15 and 1 are written as 24 bits. Five pixels of 24 bits take 15 bytes, rounded up to 16.
    int depth, bpp, stride;
  } cases[] = {{32, 32, 20}, {24, 24, 16}, {16, 16, 12}, {8, 24, 16}, {15, 24, 16}, {1, 24, 16}};
  const QImage image = Colours(5, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    fixture::TempDir dir;
    SaveBitmapToFile(image, dir.Path("out.bmp"), c.depth);
    const auto b = fixture::ReadFile(dir.Path("out.bmp"));
    // 14 + 40 bytes of headers, plus 12 at 16 bits for the three colour masks, which compression 3
    // announces.
    const uint32_t offset = c.bpp == 16 ? 66 : 54;
    ASSERT_EQ(b.size(), offset + 3u * c.stride);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32At(b, 2), b.size());
    EXPECT_EQ(U32At(b, 6), 0u);
    EXPECT_EQ(U32At(b, 10), offset);
    EXPECT_EQ(U32At(b, 14), 40u);
    EXPECT_EQ(U32At(b, 18), 5u);
    EXPECT_EQ(U32At(b, 22), 3u);  // positive: bottom-up
    EXPECT_EQ(U16At(b, 26), 1u);
    EXPECT_EQ(U16At(b, 28), static_cast<uint32_t>(c.bpp));
    EXPECT_EQ(U32At(b, 30), c.bpp == 16 ? 3u : 0u);
    EXPECT_EQ(U32At(b, 34), 3u * c.stride);
    EXPECT_EQ(U32At(b, 46), 0u);  // no colour table
    if (c.bpp == 16) {
      EXPECT_EQ(U32At(b, 54), 0xF800u);
      EXPECT_EQ(U32At(b, 58), 0x07E0u);
      EXPECT_EQ(U32At(b, 62), 0x001Fu);
    }
    for (int r = 0; r < 3; ++r) {
      const int y = 2 - r;  // the first stored row is the bottom one
      const size_t row = offset + static_cast<size_t>(r) * c.stride;
      for (int x = 0; x < 5; ++x) {
        const QRgb px = image.pixel(x, y);
        const size_t at = row + static_cast<size_t>(x) * (c.bpp / 8);
        if (c.bpp == 16) {
          EXPECT_EQ(U16At(b, at), static_cast<uint32_t>((qRed(px) >> 3) << 11 | (qGreen(px) >> 2) << 5 | qBlue(px) >> 3));
        } else {
          EXPECT_EQ(b[at], qBlue(px));
          EXPECT_EQ(b[at + 1], qGreen(px));
          EXPECT_EQ(b[at + 2], qRed(px));
          if (c.bpp == 32) {
            EXPECT_EQ(b[at + 3], 0);
          }
        }
      }
      // One padding byte at 24 bits, two at 16 and none at 32, where the loop does not run. They
      // must be 0, not leftover memory.
      for (size_t pad = row + 5u * (c.bpp / 8); pad < row + c.stride; ++pad) EXPECT_EQ(b[pad], 0) << pad;
    }
    // Read back by our reader, and by Qt's (which widens 5- and 6-bit fields its own way).
    EXPECT_EQ(picture::DecodeBmp(b), image);
    if (c.bpp != 16) {
      EXPECT_EQ(QImage(QString::fromStdString(dir.Path("out.bmp")), "BMP").convertToFormat(QImage::Format_RGB32), image);
    }
  }
}

TEST(BmpWriter, WritesABitmapsRows) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  uint8_t* row = bitmap.ScanLine(1);
  row[0] = 10, row[1] = 20, row[2] = 30;  // B G R of (0, 1)
  fixture::TempDir dir;
  SaveBitmapToFile(bitmap, dir.Path("b.bmp"), 24);
  const auto b = fixture::ReadFile(dir.Path("b.bmp"));
  // Row 1 is the bottom row and is therefore stored first, right after the 54 header bytes. The
  // next pixel was never set and comes out white, the colour a newly sized bitmap has here.
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 54, b.begin() + 57)), (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 57, b.begin() + 60)), (std::vector<uint8_t>{255, 255, 255}));
}

TEST(BmpWriter, ReplacesAnExistingFileKeepingItsPermissions) {
  fixture::TempDir dir;
  const std::string path = dir.Path("wall.bmp");
  // The old file is longer than the new one, which takes 54 + 4 x 12 = 102 bytes.
  fixture::WriteFile(path, std::vector<uint8_t>(1000, 7));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  SaveBitmapToFile(Colours(4, 4), path, 24);
  EXPECT_EQ(picture::DecodeBmp(fixture::ReadFile(path)), Colours(4, 4));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"wall.bmp"});
}

TEST(BmpWriter, AFailedWriteKeepsThePreviousFile) {
  fixture::TempDir dir;
  const std::string path = dir.Path("wall.bmp");
  const std::vector<uint8_t> old(100, 7);
  fixture::WriteFile(path, old);
  {
    // 100 x 100 pixels at 32 bits need 40054 bytes, so the limit is hit partway through. The block
    // ends it before the checks that follow.
    fixture::FileSizeLimit limit(4096);  // the disk fills up while the new file is written
    EXPECT_EQ(CreateFailure(Colours(100, 100), path), "Cannot create file " + path);
  }
  EXPECT_EQ(fixture::ReadFile(path), old);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"wall.bmp"});
}

TEST(BmpWriter, AFolderWithoutWriteAccessKeepsThePreviousFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  fixture::TempDir dir;
  const std::string path = dir.Path("wall.bmp");
  const std::vector<uint8_t> old(100, 7);
  fixture::WriteFile(path, old);
  // Existing names can still be looked up, but no new entry can be made in the folder. The mode of
  // wall.bmp itself is unchanged, so the refusal comes from the folder.
  std::filesystem::permissions(dir.Dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(CreateFailure(Colours(4, 4), path), "Cannot create file " + path);
  EXPECT_EQ(fixture::ReadFile(path), old);
}

TEST(BmpWriter, PlacesWhereNoFileCanBeCreated) {
  fixture::TempDir dir;
  std::filesystem::create_directory(dir.Path("folder.bmp"));
  // A missing parent folder, a file system that takes no new files, and a name already held by a
  // folder.
  for (const std::string& path : {dir.Path("missing/wall.bmp"), std::string("/proc/pelorin-wall.bmp"), dir.Path("folder.bmp")}) {
    EXPECT_EQ(CreateFailure(Colours(4, 4), path), "Cannot create file " + path);
  }
  EXPECT_EQ(CreateFailure(QImage(), dir.Path("empty.bmp")), "Cannot create file " + dir.Path("empty.bmp"));
  // A canvas with no pixels behind it is an empty picture too.
  TCanvas none(nullptr);
  EXPECT_THROW(SaveBitmapToFile(none, dir.Path("none.bmp"), 24), EFCreateError);
  // Neither a refused save nor an empty picture may leave a file, not even an empty one.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder.bmp"});
}
