// How both picture writers treat the file they replace: a write-protected picture stays, a
// symbolic link keeps pointing at the picture it names, and nothing but the picture shows.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>

#include "platform/picture/BmpReader.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/JpegImage.h"
#include "platform/picture/JpegWriter.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"

namespace {

// One format under test. The name serves as file extension and trace label, and its first letter
// selects the signature byte expected in the symbolic link test.
struct Writer {
  const char* name;
  std::function<void(const QImage&, const std::string&)> save;
};

const Writer kWriters[] = {
    {"bmp", [](const QImage& image, const std::string& path) { SaveBitmapToFile(image, path, 24); }},
    {"jpg", [](const QImage& image, const std::string& path) { SaveJpegToFile(image, path); }},
};

// Pixels that compress badly, so that both files are large.
QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  uint32_t state = 1;
  for (int y = 0; y < height; ++y) {
    // The unsigned state wraps modulo 2^32. The shift drops the low bits, which repeat soonest in
    // such a generator, and leaves 24 bits of colour.
    for (int x = 0; x < width; ++x) image.setPixel(x, y, (state = state * 1664525u + 1013904223u) >> 8);
  }
  return image;
}

QImage Red() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 0));
  return image;
}

TEST(PictureReplacement, AWriteProtectedPictureIsNotReplaced) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    fixture::TempDir dir;
    const std::string path = dir.Path(std::string("wall.") + w.name);
    const std::vector<uint8_t> old(100, 7);
    fixture::WriteFile(path, old);
    // Renaming a new file over this one needs write permission on the folder only, so a writer
    // that replaces by renaming has to check the mode of the file itself.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    try {
      w.save(Red(), path);
      ADD_FAILURE() << "the write-protected picture was replaced";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
    EXPECT_EQ(fixture::ReadFile(path), old);
    // A temporary file left behind by the refused write would show as a second name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{std::string("wall.") + w.name});
  }
}

TEST(PictureReplacement, ASymbolicLinkKeepsPointingAtTheNewPicture) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    fixture::TempDir dir;
    std::filesystem::create_directory(dir.Path("pictures"));
    const std::string target = dir.Path(std::string("pictures/real.") + w.name);
    const std::string link = dir.Path(std::string("link.") + w.name);
    fixture::WriteFile(target, std::vector<uint8_t>(100, 7));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // The link text is relative and is resolved from the folder that holds the link, not from the
    // current folder of the process.
    std::filesystem::create_symlink(std::string("pictures/real.") + w.name, link);
    w.save(Red(), link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(fixture::ReadFile(target), std::vector<uint8_t>(100, 7));
    // A BMP file starts with the letter B and a JPEG file with the byte FF, so this tells a new
    // picture from the old sevens.
    EXPECT_EQ(fixture::ReadFile(target).at(0), w.name[0] == 'b' ? 'B' : 0xFF);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{std::string("link.") + w.name, "pictures"}));
  }
}

TEST(PictureReplacement, AWriteKilledHalfWayLeavesOnlyAHiddenFile) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    fixture::TempDir dir;
    const std::string path = dir.Path(std::string("wall.") + w.name);
    // The size limit would hit the test program too, so it is set in a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The file size limit kills the writer in the middle of its file.
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // If the signal were ignored, the write would return an error instead of ending the process.
      std::signal(SIGXFSZ, SIG_DFL);
      try {
        // As a 24-bit bitmap this is 400 * 400 * 3 = 480000 bytes of pixels, far above the limit
        // of 4096.
        w.save(Noise(400, 400), path);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A save that finishes or throws leads to a normal exit with 0, which fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::vector<std::string> names = dir.Names();
    // The unfinished data may stay, but not under the name of the picture.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].front(), '.') << names[0];
  }
}

}  // namespace
