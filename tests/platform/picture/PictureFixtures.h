#pragma once
// Helpers for the picture tests: temporary folders, files, pictures built byte by byte, JPEG
// files made with libjpeg, and metafiles built record by record.
#include <QImage>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/system/Application.h"

namespace fixture {

// Screen metrics changed for one test and put back at its end.
class ScopedScreen {
 public:
  explicit ScopedScreen(const std::function<void(TScreenMetrics&)>& change);
  ~ScopedScreen();
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

 private:
  TScreenMetrics saved_;
};

// Damaged files, each with what is wrong with it; every one must fail to read with `text`.
struct BadFile {
  const char* what;
  std::vector<uint8_t> bytes;
};
void ExpectEachFails(const std::vector<BadFile>& files, const std::function<void(std::span<const uint8_t>)>& read,
                     const std::string& text);

// Every `step`-th pixel of `actual` within `tolerance` of `expected` in each channel.
void ExpectNear(const QImage& actual, const QImage& expected, int tolerance, int step);

// A folder that is removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> Names() const;  // the files in the folder, sorted

 private:
  std::string dir_;
};

// While it lives, files this process writes cannot grow beyond `bytes`: a write beyond fails
// as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t savedCurrent_, savedMax_;
  void (*savedHandler_)(int);
};

void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
std::vector<uint8_t> ReadTestData(const std::string& name);  // tests/data/picture/<name>

// The pattern of the committed fixture files: (x, y) is red 36x, green 60y, blue 255 - 30x.
QRgb PatternColor(int x, int y);
QImage PatternImage(int width, int height);

// Little-endian bytes appended one value at a time.
class Bytes {
 public:
  Bytes& U8(uint32_t v);
  Bytes& U16(uint32_t v);
  Bytes& U32(uint32_t v);
  Bytes& I16(int v) { return U16(static_cast<uint16_t>(v)); }
  Bytes& I32(int v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& Append(std::span<const uint8_t> bytes);
  Bytes& Zeros(size_t n);
  void Put32(size_t at, uint32_t v);
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Get() const { return bytes_; }
  operator std::span<const uint8_t>() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A device-independent bitmap of `image` (header, colour table, rows) at 1, 4, 8 bits a pixel
// (a colour table of the image's colours), 16 (5-6-5 bit fields), 24 or 32 (B G R A) bits.
// `heightFactor` 2 doubles the header's height, as icons store it.
std::vector<uint8_t> MakeDib(const QImage& image, int bitsPerPixel, bool topDown, int heightFactor = 1);
// The same behind a BMP file header.
std::vector<uint8_t> MakeBmp(const QImage& image, int bitsPerPixel, bool topDown);

// An ICO file holding the given images (each a DIB with its AND mask or a PNG).
struct IconEntry {
  int width, height;  // as the directory states them (256 is stored as 0)
  std::vector<uint8_t> data;
};
std::vector<uint8_t> MakeIco(const std::vector<IconEntry>& entries);
// A DIB with an AND mask: the mask bit is set where `image` has alpha 0.
std::vector<uint8_t> MakeIconDib(const QImage& image, int bitsPerPixel);

// A JPEG of `image` made with libjpeg.
std::vector<uint8_t> MakeJpeg(const QImage& image, bool grayscale, bool progressive, int quality = 95);
// A four-component JPEG with the Adobe marker, holding inverted CMYK as print software writes it.
std::vector<uint8_t> MakeCmykJpeg(const QImage& image);
// The segments of a JPEG file: marker (0xC0 ...) and payload, up to the first SOS payload.
struct JpegSegment {
  int marker;
  size_t offset;  // of the 0xFF byte
  std::vector<uint8_t> payload;
};
std::vector<JpegSegment> JpegSegments(std::span<const uint8_t> file);  // every marker of the file

// Enhanced metafile: header with the frame in 0.01 mm and a reference device of 96 pixels per
// inch, then the records.
class EmfBuilder {
 public:
  EmfBuilder(int frameRight, int frameBottom, int handles);
  EmfBuilder& Record(uint32_t type, const Bytes& params);
  std::vector<uint8_t> Finish();  // adds the end-of-file record

 private:
  Bytes bytes_;
  uint32_t records_ = 1;
};

// Windows metafile, with the placeable header when `unitsPerInch` is not 0.
class WmfBuilder {
 public:
  WmfBuilder(int right, int bottom, int unitsPerInch, int objects);
  WmfBuilder& Record(uint16_t function, const Bytes& params);
  std::vector<uint8_t> Finish();

 private:
  Bytes bytes_;
  size_t headerAt_ = 0;
};

}  // namespace fixture
