/*
 * Supplies the picture tests with input files built in memory and with guards that change process
 * state for one scope. A small byte writer stores numbers with the low byte first, and the bitmap,
 * icon and metafile makers are built on it, while JPEG files come from libjpeg. The icon maker
 * reuses the bitmap maker and then adds a mask. The guards save the earlier state in their
 * constructor and put it back in their destructor. The metafile builders write a header first and
 * fill in its totals when finished.
 */
#include "tests/platform/picture/PictureFixtures.h"

#include <sys/resource.h>

#include <csignal>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fixture {

ScopedScreen::ScopedScreen(const std::function<void(TScreenMetrics&)>& change) : saved_(Application->Screen()) {
  // The callback edits a copy, so the saved metrics stay as they were for the destructor to
  // restore.
  TScreenMetrics m = saved_;
  change(m);
  Application->SetScreen(m);
}

ScopedScreen::~ScopedScreen() { Application->SetScreen(saved_); }

void ExpectEachFails(const std::vector<BadFile>& files, const std::function<void(std::span<const uint8_t>)>& read,
                     const std::string& text) {
  for (const BadFile& f : files) {
    SCOPED_TRACE(f.what);
    // This value stays if the read succeeds, so a file that is wrongly accepted shows up as a
    // mismatch with the expected text.
    std::string failure = "read";
    try {
      read(f.bytes);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure, text);
  }
}

// Compares each channel within a tolerance, at every step-th pixel in both directions. The step
// must be above 0 or the loops never end. A failed ASSERT leaves only this helper, so the calling
// test goes on.
void ExpectNear(const QImage& actual, const QImage& expected, int tolerance, int step) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int y = 0; y < expected.height(); y += step) {
    for (int x = 0; x < expected.width(); x += step) {
      const QRgb a = actual.pixel(x, y), b = expected.pixel(x, y);
      ASSERT_NEAR(qRed(a), qRed(b), tolerance) << x << "," << y;
      ASSERT_NEAR(qGreen(a), qGreen(b), tolerance) << x << "," << y;
      ASSERT_NEAR(qBlue(a), qBlue(b), tolerance) << x << "," << y;
    }
  }
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-picture-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and the
  // string holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights away from the directory, and without them its entries could not
  // be removed. Both calls report through the error code, so the destructor does not throw.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, and sorting makes the names comparable with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  savedCurrent_ = limit.rlim_cur;
  savedMax_ = limit.rlim_max;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error that the tested code can handle.
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft limit
  // again without special rights. The limit holds for the whole process, not just for one file.
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit limit{savedCurrent_, savedMax_};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The handler comes back only after the limit is lifted, so no write in between can meet the
  // limit with the default action in place.
  std::signal(SIGXFSZ, savedHandler_);
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadTestData(const std::string& name) {
  return ReadFile(std::string(PELORIN_TEST_DATA) + "/picture/" + name);
}

// Gives each column and row its own colour while the values fit in a byte, which holds for x up to
// 7 and y up to 4. Beyond that qRgb keeps the low 8 bits, so at x = 8 the red of 288 becomes 32.
QRgb PatternColor(int x, int y) { return qRgb(36 * x, 60 * y, 255 - 30 * x); }

QImage PatternImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, PatternColor(x, y));
  }
  return image;
}

Bytes& Bytes::U8(uint32_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  return *this;
}
// The low byte goes first, so 0x1234 is stored as 34 12. The 32-bit writer builds on this one and
// keeps the same order.
Bytes& Bytes::U16(uint32_t v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
Bytes& Bytes::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
Bytes& Bytes::Append(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
Bytes& Bytes::Zeros(size_t n) {
  bytes_.insert(bytes_.end(), n, 0);
  return *this;
}
void Bytes::Put32(size_t at, uint32_t v) {
  // Overwrites four bytes already written, low byte first. at() throws if any of them lies past
  // the end, so the buffer never grows here.
  for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Builds a device-independent bitmap: header, optional colour masks, palette, then rows. The
// height factor changes only the height in the header, not the rows written. Icons pass 2 because
// their header counts the mask rows as well.
std::vector<uint8_t> MakeDib(const QImage& source, int bpp, bool topDown, int heightFactor) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  std::vector<QRgb> palette;
  std::map<QRgb, int> index;
  if (bpp <= 8) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const QRgb c = image.pixel(x, y) | 0xFF000000u;
        // The map accepts a colour only the first time, and its index is the palette size before
        // the push, so indices follow the order of first appearance. Alpha is set to opaque
        // beforehand so that it cannot split one colour into two.
        if (index.emplace(c, static_cast<int>(palette.size())).second) palette.push_back(c);
      }
    }
    if (palette.size() > (1u << bpp)) throw std::runtime_error("too many colours for the depth");
  }
  // Rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits, which round up to
  // 128, so 16 bytes.
  const uint32_t stride = (static_cast<uint32_t>(w) * bpp + 31) / 32 * 4;
  Bytes b;
  b.U32(40).I32(w).I32(topDown ? -h * heightFactor : h * heightFactor).U16(1).U16(bpp);
  // Compression 3 announces explicit channel masks, which follow the header for 16 bits. The other
  // depths use 0, uncompressed.
  b.U32(bpp == 16 ? 3 : 0).U32(stride * h).U32(0).U32(0).U32(static_cast<uint32_t>(palette.size())).U32(0);
  if (bpp == 16) b.U32(0xF800).U32(0x07E0).U32(0x001F);
  for (QRgb c : palette) b.U8(qBlue(c)).U8(qGreen(c)).U8(qRed(c)).U8(0);
  for (int r = 0; r < h; ++r) {
    // A positive height means that the bottom row is stored first, so the rows are read in reverse
    // unless top-down is asked for.
    const int y = topDown ? r : h - 1 - r;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const QRgb c = image.pixel(x, y);
      switch (bpp) {
        case 1: case 4: case 8: {
          const int i = index.at(c | 0xFF000000u), perByte = 8 / bpp;
          // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and x = 1
          // by 0.
          row[x / perByte] |= static_cast<uint8_t>(i << (8 - bpp * (x % perByte + 1)));
          break;
        }
        case 16: {
          // Red and blue keep their top 5 bits and green its top 6, matching the masks written
          // above.
          const uint32_t v = (qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3;
          row[2 * x] = static_cast<uint8_t>(v);
          row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24: case 32: {
          uint8_t* p = &row[static_cast<size_t>(x) * (bpp / 8)];
          p[0] = static_cast<uint8_t>(qBlue(c));
          p[1] = static_cast<uint8_t>(qGreen(c));
          p[2] = static_cast<uint8_t>(qRed(c));
          if (bpp == 32) p[3] = static_cast<uint8_t>(qAlpha(c));
          break;
        }
        default: throw std::runtime_error("unsupported depth");
      }
    }
    b.Append(row);
  }
  return b.Get();
}

std::vector<uint8_t> MakeBmp(const QImage& image, int bpp, bool topDown) {
  const std::vector<uint8_t> dib = MakeDib(image, bpp, topDown);
  const uint32_t stride = (static_cast<uint32_t>(image.width()) * bpp + 31) / 32 * 4;
  // The offset is the 14-byte file header plus all that precedes the rows. For 8 x 8 at 24 bits
  // the DIB has 232 bytes, 192 of them rows, so the pixels start at 14 + 40 = 54.
  const uint32_t bitsOffset = static_cast<uint32_t>(14 + dib.size() - stride * image.height());
  Bytes b;
  b.U8('B').U8('M').U32(static_cast<uint32_t>(14 + dib.size())).U32(0).U32(bitsOffset).Append(dib);
  return b.Get();
}

std::vector<uint8_t> MakeIconDib(const QImage& source, int bpp) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  Bytes b;
  b.Append(MakeDib(image, bpp, false, 2));
  const uint32_t stride = (static_cast<uint32_t>(image.width()) + 31) / 32 * 4;
  // The 1-bit mask follows the colour rows, also bottom row first and padded to 32 bits. A set bit
  // marks a transparent pixel, and only alpha 0 sets it; partly transparent pixels count as
  // opaque. For x = 9 the bit is 0x40 in byte 1.
  for (int y = image.height() - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    b.Append(row);
  }
  return b.Get();
}

std::vector<uint8_t> MakeIco(const std::vector<IconEntry>& entries) {
  Bytes b;
  b.U16(0).U16(1).U16(static_cast<uint32_t>(entries.size()));
  // Image data starts after the 6-byte header and 16 bytes for each entry, so at 38 with two
  // entries. The data must later be appended in the same order, or the offsets point at the wrong
  // image.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const IconEntry& e : entries) {
    // A size of 256 does not fit in the byte and is stored as 0. Each entry declares 32 bits a
    // pixel, whatever depth its data has.
    b.U8(e.width % 256).U8(e.height % 256).U8(0).U8(0).U16(1).U16(32);
    b.U32(static_cast<uint32_t>(e.data.size())).U32(offset);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const IconEntry& e : entries) b.Append(e.data);
  return b.Get();
}

namespace {

enum class JpegInput { Rgb, Grey, InvertedCmyk };

std::vector<uint8_t> EncodeJpeg(const QImage& source, JpegInput input, bool progressive, int quality) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // libjpeg's standard error handler ends the process on a fatal error, so no failure is returned
  // from here.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // libjpeg allocates the output buffer and may replace it as it grows. The caller owns it
  // afterwards, hence the free once the bytes are copied.
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  const int components = input == JpegInput::Grey ? 1 : input == JpegInput::Rgb ? 3 : 4;
  cinfo.input_components = components;
  cinfo.in_color_space = input == JpegInput::Grey ? JCS_GRAYSCALE : input == JpegInput::Rgb ? JCS_RGB : JCS_CMYK;
  // The defaults depend on the input colour space, so it must be set before. Quality and
  // progression change those defaults and therefore come after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(image.width()) * components);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const uchar* line = image.constScanLine(static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t r = line[3 * x], g = line[3 * x + 1], b = line[3 * x + 2];
      switch (input) {
        case JpegInput::Grey: row[x] = static_cast<uint8_t>(qGray(r, g, b)); break;
        case JpegInput::Rgb: std::copy(line + 3 * x, line + 3 * x + 3, &row[3 * x]); break;
        case JpegInput::InvertedCmyk: {
          // K from the brightest channel; stored inverted (255 = no ink).
          const uint8_t k = std::max({r, g, b});
          // Each channel is scaled by the brightest one: with k = 200, a channel of 100 is stored
          // as 127, and 127 * 200 / 255 gives about 100 again. Black has k = 0 and would divide by
          // zero, so it stores 0.
          auto ink = [&](uint8_t v) { return static_cast<uint8_t>(k ? v * 255 / k : 0); };
          row[4 * x] = ink(r), row[4 * x + 1] = ink(g), row[4 * x + 2] = ink(b), row[4 * x + 3] = k;
          break;
        }
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> result(out, out + outSize);
  std::free(out);
  return result;
}

}  // namespace

std::vector<uint8_t> MakeJpeg(const QImage& image, bool grayscale, bool progressive, int quality) {
  return EncodeJpeg(image, grayscale ? JpegInput::Grey : JpegInput::Rgb, progressive, quality);
}

std::vector<uint8_t> MakeCmykJpeg(const QImage& image) { return EncodeJpeg(image, JpegInput::InvertedCmyk, false, 95); }

std::vector<JpegSegment> JpegSegments(std::span<const uint8_t> f) {
  std::vector<JpegSegment> segments;
  size_t i = 0;
  while (i + 1 < f.size()) {
    // Skips bytes that start no segment: ordinary data, an FF stuffed with 00, fill bytes, and the
    // restart markers D0 to D7 that occur inside the scan data.
    if (f[i] != 0xFF || f[i + 1] == 0x00 || f[i + 1] == 0xFF || (f[i + 1] >= 0xD0 && f[i + 1] <= 0xD7)) {
      ++i;
      continue;
    }
    JpegSegment s{f[i + 1], i, {}};
    // Start and end of image carry no length. A marker too close to the end of the data to have
    // one is also recorded, with an empty payload.
    if (s.marker == 0xD8 || s.marker == 0xD9 || i + 3 >= f.size()) {
      segments.push_back(s);
      i += 2;
      continue;
    }
    const size_t length = static_cast<size_t>(f[i + 2]) << 8 | f[i + 3];
    // The length counts its own two bytes, so a length of 16 means a payload of 14 and a next
    // segment 18 bytes on. A length that is too small or runs past the end stops the walk, and the
    // segments found so far are returned.
    if (length < 2 || i + 2 + length > f.size()) break;
    s.payload.assign(f.begin() + static_cast<ptrdiff_t>(i + 4), f.begin() + static_cast<ptrdiff_t>(i + 2 + length));
    segments.push_back(std::move(s));
    i += 2 + length;  // entropy-coded data after SOS is skipped byte by byte above
  }
  return segments;
}

EmfBuilder::EmfBuilder(int frameRight, int frameBottom, int handles) {
  // The frame is in hundredths of a millimetre, 2540 to the inch, so a frame of 2540 becomes 96
  // pixels.
  const int pxRight = frameRight * 96 / 2540, pxBottom = frameBottom * 96 / 2540;
  bytes_.U32(1).U32(88);
  bytes_.I32(0).I32(0).I32(pxRight).I32(pxBottom);        // bounds, device pixels
  bytes_.I32(0).I32(0).I32(frameRight).I32(frameBottom);  // frame, 0.01 mm
  // The last two zeros are placeholders at offsets 48 and 52, which Finish overwrites with the
  // totals.
  bytes_.U32(0x464D4520).U32(0x10000).U32(0).U32(0);      // signature, version, bytes, records
  bytes_.U16(static_cast<uint32_t>(handles)).U16(0).U32(0).U32(0).U32(0);
  bytes_.I32(960).I32(960).I32(254).I32(254);  // reference device: 96 pixels an inch
}

EmfBuilder& EmfBuilder::Record(uint32_t type, const Bytes& params) {
  Bytes padded = params;
  while (padded.Size() % 4) padded.U8(0);
  bytes_.U32(type).U32(static_cast<uint32_t>(8 + padded.Size())).Append(padded);
  ++records_;
  return *this;
}

std::vector<uint8_t> EmfBuilder::Finish() {
  // The closing record goes in before the totals are written, so that both include it. Its last
  // value, 20, repeats its own size: 8 bytes of head and 12 of parameters. A second call would add
  // another closing record.
  Record(14, Bytes().U32(0).U32(16).U32(20));
  bytes_.Put32(48, static_cast<uint32_t>(bytes_.Size()));
  bytes_.Put32(52, records_);
  return bytes_.Get();
}

WmfBuilder::WmfBuilder(int right, int bottom, int unitsPerInch, int objects) {
  // With 0 units an inch the placeable header is left out and the file starts with the plain
  // metafile header.
  if (unitsPerInch != 0) {
    Bytes head;
    head.U32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(right).I16(bottom).U16(static_cast<uint32_t>(unitsPerInch)).U32(0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the header's ten 16-bit words and follows directly after
    // them.
    for (size_t i = 0; i < head.Size(); i += 2) sum ^= static_cast<uint16_t>(head.Get()[i] | head.Get()[i + 1] << 8);
    bytes_.Append(head).U16(sum);
  }
  headerAt_ = bytes_.Size();
  bytes_.U16(1).U16(9).U16(0x300).U32(0).U16(static_cast<uint32_t>(objects)).U32(0).U16(0);
}

WmfBuilder& WmfBuilder::Record(uint16_t function, const Bytes& params) {
  Bytes padded = params;
  if (padded.Size() % 2) padded.U8(0);
  // Sizes count 16-bit words. The 3 covers the size field and the function number, so 4 bytes of
  // parameters give 5.
  bytes_.U32(static_cast<uint32_t>(3 + padded.Size() / 2)).U16(function).Append(padded);
  return *this;
}

std::vector<uint8_t> WmfBuilder::Finish() {
  Record(0, Bytes());
  // The total is counted from the plain header, so a placeable header before it is not included.
  // It goes to offset 6 of that header and must be taken after the closing record is added.
  const size_t words = (bytes_.Size() - headerAt_) / 2;
  std::vector<uint8_t> out = bytes_.Get();
  for (int i = 0; i < 4; ++i) out[headerAt_ + 6 + i] = static_cast<uint8_t>(words >> (8 * i));
  return out;
}

}  // namespace fixture
