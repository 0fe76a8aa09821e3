// Saving a 3840 x 2160 composition: as JPEG through SaveJpegToFile and as BMP through
// SaveBitmapToFile, against libjpeg's own cjpeg on the same pixels (written as PPM), with the
// same settings. Run: build/bench/jpeg_save_bench [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/JpegWriter.h"

// Paints one synthetic picture in memory and writes it out as a PPM, so the in-process savers and
// the external cjpeg program all start from the same pixels. Each saver then runs the same number
// of times under one timer, into a temporary directory. The report reads sizes and bytes back from
// the files the last run left, so the directory is removed only after printing.
extern char** environ;

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// A gradient background with columns of dark, character-like strokes.
void Paint(TBitmap& bitmap) {
  // The size has to be set first, since the loops below write straight into the rows.
  bitmap.SetSize(kWidth, kHeight);
  uint32_t seed = 12345;
  // The fixed seed and wrapping unsigned arithmetic give the same strokes on every run, so timings
  // and file sizes can be compared between runs. The comma yields bits 16 to 30 of the new seed.
  auto random = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      row[3 * x] = static_cast<uint8_t>(120 + x * 100 / kWidth);
      row[3 * x + 1] = static_cast<uint8_t>(60 + y * 150 / kHeight);
      row[3 * x + 2] = static_cast<uint8_t>(200 - (x + y) * 150 / (kWidth + kHeight));
    }
  }
  for (int column = 0; column < 24; ++column) {
    for (int cell = 0; cell < 30; ++cell) {
      // Strokes need no bounds check: the last column starts at 400 + 23 * 120 = 3160, and an
      // offset of 39 plus a length of 39 keeps x at 3237 or less. Likewise y stays within 1901.
      // Larger grids or offsets must still fit the picture.
      const int left = 400 + column * 120, top = 200 + cell * 56;
      for (int stroke = 0; stroke < 7; ++stroke) {
        const bool across = random() % 2;
        const int x0 = left + static_cast<int>(random() % 40), y0 = top + static_cast<int>(random() % 40);
        const int length = 10 + static_cast<int>(random() % 30);
        for (int i = 0; i < length; ++i) {
          for (int t = 0; t < 4; ++t) {
            const int x = across ? x0 + i : x0 + t, y = across ? y0 + t : y0 + i;
            uint8_t* px = bitmap.ScanLine(y) + 3 * x;
            px[0] = 30, px[1] = 20, px[2] = 10;
          }
        }
      }
    }
  }
}

// Pixels are stored blue, green, red, while PPM wants red first, so bytes 0 and 2 change places.
// Rows go out one at a time without padding, as the format requires.
void WritePpm(const TBitmap& bitmap, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
  std::vector<char> rgb(static_cast<size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      rgb[3 * x] = static_cast<char>(row[3 * x + 2]);
      rgb[3 * x + 1] = static_cast<char>(row[3 * x + 1]);
      rgb[3 * x + 2] = static_cast<char>(row[3 * x]);
    }
    out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  }
}

// Takes its arguments by value because the spawn call wants mutable char pointers; these point
// into the strings, which must outlive the call.
void Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  // The argument array must end with a null pointer.
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot run %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  // Waiting here makes the measured time cover the child's whole life, including its start and its
  // reading of the PPM.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0]);
    std::exit(1);
  }
}

struct Times {
  double best, median;
};

// Needs at least one run, or there is no front element. With an even count the median is the upper
// middle one: for 4 runs, the third fastest.
Times Time(int runs, const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number becomes 0 and is then raised to 1.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/pelorin-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  TBitmap bitmap;
  Paint(bitmap);
  WritePpm(bitmap, dir + "/in.ppm");

  const std::vector<std::string> cjpeg = {"cjpeg", "-quality", "100", "-dct", "float", "-outfile", dir + "/cjpeg.jpg",
                                          dir + "/in.ppm"};
  std::string command;
  for (const auto& a : cjpeg) command += (command.empty() ? "" : " ") + a;

  const Times ours = Time(runs, [&] { SaveJpegToFile(bitmap, dir + "/ours.jpg"); });
  const Times theirs = Time(runs, [&] { Run(cjpeg); });
  const Times bmp32 = Time(runs, [&] { SaveBitmapToFile(bitmap, dir + "/ours32.bmp", 32); });
  const Times bmp24 = Time(runs, [&] { SaveBitmapToFile(bitmap, dir + "/ours24.bmp", 24); });

  std::printf("picture: %d x %d, %d runs each (best / median, seconds)\n", kWidth, kHeight, runs);
  std::printf("SaveJpegToFile:            %.3f / %.3f  (%ju bytes)\n", ours.best, ours.median,
              static_cast<uintmax_t>(std::filesystem::file_size(dir + "/ours.jpg")));
  std::printf("%s\n                           %.3f / %.3f  (%ju bytes)\n", command.c_str(), theirs.best, theirs.median,
              static_cast<uintmax_t>(std::filesystem::file_size(dir + "/cjpeg.jpg")));
  std::printf("ratio (ours / cjpeg):      %.2f best, %.2f median (target: at most 1.30)\n", ours.best / theirs.best,
              ours.median / theirs.median);
  std::printf("same bytes as cjpeg:       %s\n",
              Contents(dir + "/ours.jpg") == Contents(dir + "/cjpeg.jpg") ? "yes" : "no");
  std::printf("SaveBitmapToFile 32 bpp:   %.3f / %.3f\n", bmp32.best, bmp32.median);
  std::printf("SaveBitmapToFile 24 bpp:   %.3f / %.3f\n", bmp24.best, bmp24.median);
  std::filesystem::remove_all(dir);
  return 0;
}
