// Playing enhanced metafiles made of many clip records: 4,000 small rectangles excluded from
// the clip (holes in a grid; once with a filled rectangle after each), 4,000 intersected with it (each inside the last), and 4,000
// clip regions combined by union, each followed by one filled rectangle, played into a
// 600 x 600 target as the preview does.
//
//   build/bench/metafile_clip_bench [--runs N]
//
// Prints the median and the minimum play time of each case in seconds.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/picture/Metafile.h"

namespace {

constexpr int kRecords = 4000;

// Little-endian EMF records after a header with a 100 x 100 mm frame at 96 pixels per inch.
class Emf {
 public:
  Emf() {
    const uint32_t header[] = {1, 88, 0, 0, 377, 377, 0, 0, 10000, 10000, 0x464D4520, 0x10000, 0, 0, 2, 0,
                               0, 0, 1024, 768, 271, 203};
    for (uint32_t v : header) U32(v);
  }
  void Record(uint32_t type, std::initializer_list<int32_t> params) {
    U32(type);
    U32(static_cast<uint32_t>(8 + 4 * params.size()));
    for (int32_t v : params) U32(static_cast<uint32_t>(v));
  }
  std::vector<uint8_t> Finish() {
    Record(14, {0, 16, 20});
    Put(48, static_cast<uint32_t>(bytes_.size()));
    return bytes_;
  }

 private:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Put(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> ExcludeGrid() {
  Emf emf;
  for (int i = 0; i < kRecords; ++i) {
    const int x = (i % 64) * 6, y = (i / 64) * 6;
    emf.Record(29, {x, y, x + 3, y + 3});
  }
  emf.Record(43, {0, 0, 377, 377});
  return emf.Finish();
}

// The same holes, each followed by a filled rectangle: the clip is needed after every record.
std::vector<uint8_t> ExcludeAndDraw() {
  Emf emf;
  for (int i = 0; i < kRecords; ++i) {
    const int x = (i % 64) * 6, y = (i / 64) * 6;
    emf.Record(29, {x, y, x + 3, y + 3});
    emf.Record(43, {x, y, x + 6, y + 6});
  }
  return emf.Finish();
}

std::vector<uint8_t> IntersectNested() {
  Emf emf;
  for (int i = 0; i < kRecords; ++i) emf.Record(30, {i / 40, i / 40, 377 - i / 40, 377 - i / 40});
  emf.Record(43, {0, 0, 377, 377});
  return emf.Finish();
}

// Clip regions (RGNDATA of one rectangle) united with the clip, one cell of a grid each.
std::vector<uint8_t> UnionRegions() {
  Emf emf;
  emf.Record(30, {0, 0, 1, 1});
  for (int i = 0; i < kRecords; ++i) {
    const int x = (i % 64) * 6, y = (i / 64) * 6;
    emf.Record(75, {48, 2, 32, 1, 1, 16, x, y, x + 3, y + 3, x, y, x + 3, y + 3});
  }
  emf.Record(43, {0, 0, 377, 377});
  return emf.Finish();
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  QGuiApplication app(argc, argv);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {{"exclude", ExcludeGrid()}, {"exclude-draw", ExcludeAndDraw()}, {"intersect", IntersectNested()}, {"union", UnionRegions()}};
  for (const auto& c : cases) {
    const TMetafile metafile(c.file);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      QImage target(600, 600, QImage::Format_ARGB32_Premultiplied);
      target.fill(Qt::white);
      times.push_back(Seconds([&] { metafile.Draw(target, target.rect()); }));
    }
    std::sort(times.begin(), times.end());
    std::printf("clip.%s %zu bytes: median %.4f s, min %.4f s\n", c.name, c.file.size(), times[times.size() / 2],
                times.front());
  }
  return 0;
}
