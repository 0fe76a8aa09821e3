/*
 * Decodes device-independent bitmaps in stages that share one DibHeader: ReadDibHeader parses and
 * checks the header, masks and colour table, CheckDibPixels compares the stored rows with the
 * bytes at hand, and DecodeDibPixels converts them. Converted rows pass through a RowSink, so the
 * same loops fill ARGB32 and BGR888 images. Bad headers and missing plain rows throw BadData,
 * while run-length data that breaks off just ends the picture.
 */
#include "platform/picture/DibDecoder.h"

#include <algorithm>
#include <bit>

#include "platform/picture/PictureLimits.h"

namespace picture {
namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class Channel {
 public:
  // The mask 0x07E0 gives shift 5 and maximum 63. An empty mask is kept away from countr_zero,
  // whose result of 32 would be an undefined shift. max_ is computed from shift_, so it must stay
  // declared after it.
  explicit Channel(uint32_t mask) : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_(mask >> shift_) {}
  uint32_t Of(uint32_t pixel) const {
    if (max_ == 0) return 0;
    uint64_t v = (pixel & mask_) >> shift_;
    if (max_ == 255) return static_cast<uint32_t>(v);
    // Rounds to the nearest value: with a maximum of 31, 16 becomes (16 * 255 + 15) / 31 = 132.
    // The product needs 64 bits because a mask may be up to 32 bits wide.
    return static_cast<uint32_t>((v * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint32_t max_;
};

// Entries are stored blue, green, red; the fourth byte of a 4-byte entry is read past and ignored.
// A table cut short throws BadData.
void ReadPalette(ByteReader& r, DibHeader& h, uint32_t count, int entryBytes) {
  h.palette.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto e = r.Bytes(entryBytes);
    h.palette.push_back(qRgb(e[2], e[1], e[0]));
  }
}

QRgb PaletteColor(const DibHeader& h, unsigned index) {
  // A file may store fewer colours than its pixels can name, so an index past the table gives
  // black.
  return index < h.palette.size() ? h.palette[index] : qRgb(0, 0, 0);
}

// Decoded rows go to an ARGB32 image in place, or through a scratch row to a BGR888 one.
class RowSink {
 public:
  explicit RowSink(QImage& out) : out_(out), direct_(out.format() == QImage::Format_ARGB32) {
    if (!direct_) scratch_.resize(static_cast<size_t>(out.width()));
  }
  // For a BGR888 image all rows share the one scratch row: a row must be filled completely and
  // passed to Done before the next is requested.
  QRgb* Row(int y) { return direct_ ? reinterpret_cast<QRgb*>(out_.scanLine(y)) : scratch_.data(); }
  void Done(int y) {
    if (direct_) return;
    uint8_t* dst = out_.scanLine(y);
    for (QRgb c : scratch_) {
      *dst++ = static_cast<uint8_t>(qBlue(c));
      *dst++ = static_cast<uint8_t>(qGreen(c));
      *dst++ = static_cast<uint8_t>(qRed(c));
    }
  }

 private:
  QImage& out_;
  bool direct_;
  std::vector<QRgb> scratch_;
};

// Run-length rows come from the bottom up and are never revisited, so each is assembled in
// turn; pixels no run reaches keep colour 0.
void DecodeRle(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t bitsOffset, RowSink& sink) {
  ByteReader r(bytes);
  r.Seek(bitsOffset);
  const QRgb background = PaletteColor(h, 0);
  const bool four = h.compression == kRle4;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  QRgb* row = sink.Row(h.height - 1);
  std::fill(row, row + h.width, background);
  // Finishes the current row and opens the next one up, repeatedly for a jump, and stops at the
  // top however large the step. Each new row is filled first because the scratch row still holds
  // the previous one.
  auto nextRows = [&](int64_t rows) {
    for (; rows > 0 && y < h.height; --rows) {
      sink.Done(static_cast<int>(h.height - 1 - y));
      if (++y < h.height) {
        row = sink.Row(static_cast<int>(h.height - 1 - y));
        std::fill(row, row + h.width, background);
      }
    }
  };
  // x keeps counting past the right edge while nothing is stored there, so an overlong run is cut
  // off and does not wrap into the next row.
  auto put = [&](unsigned index) {
    if (x < h.width) row[x] = PaletteColor(h, index);
    ++x;
  };
  // Data that ends early ends the picture.
  while (r.Remaining() >= 2 && y < h.height) {
    unsigned count = r.U8(), value = r.U8();
    if (count > 0) {
      // An RLE4 value holds two indices used in turn: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
      for (unsigned i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    // After a zero count the second byte is a command: 0 ends the row, 1 ends the picture, 2 moves
    // right and up, and 3 or more announces that many literal pixels.
    if (value == 0) {
      x = 0;
      nextRows(1);
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (r.Remaining() < 2) break;
      x += r.U8();
      nextRows(r.U8());
    } else {
      // Five literal RLE4 pixels take (5 + 1) / 2 = 3 bytes; as that is odd, a padding byte
      // follows, which is skipped below if present.
      uint64_t dataBytes = four ? (value + 1) / 2 : value;
      if (r.Remaining() < dataBytes) break;
      auto data = r.Bytes(dataBytes);
      for (unsigned i = 0; i < value; ++i) put(four ? (i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i]);
      if (dataBytes % 2 && r.Remaining() > 0) r.Skip(1);
    }
  }
  // Hands over the row in progress and fills those never reached with colour 0; does nothing when
  // the top has been passed.
  nextRows(h.height - y);
}

}  // namespace

DibHeader ReadDibHeader(std::span<const uint8_t> bytes, uint64_t offset, bool iconHeight) {
  ByteReader r(bytes);
  r.Seek(offset);
  const uint32_t size = r.U32();
  if (size != 12 && (size < 16 || size > 1024)) throw BadData{};
  // The longer headers share their first fields; fields a short header lacks read as zero.
  std::array<uint8_t, 124> f{};
  {
    // Sub demands that the whole declared header lies in the bytes, although at most 124 of them
    // are copied.
    auto raw = r.Sub(offset, size).Bytes(std::min<uint32_t>(size, f.size()));
    std::copy(raw.begin(), raw.end(), f.begin());
  }
  DibHeader h;
  const bool core = size == 12;
  // These sizes belong to the OS/2 headers, where compression 3 does not mean bit fields; such a
  // combination is refused below.
  const bool os2 = size == 64 || (size >= 16 && size < 40);
  int64_t width, height;
  uint16_t planes;
  uint32_t clrUsed = 0;
  if (core) {
    width = Le16(&f[4]);
    height = Le16(&f[6]);
    planes = Le16(&f[8]);
    h.bitsPerPixel = Le16(&f[10]);
  } else {
    width = static_cast<int32_t>(Le32(&f[4]));
    height = static_cast<int32_t>(Le32(&f[8]));
    planes = Le16(&f[12]);
    h.bitsPerPixel = Le16(&f[14]);
    h.compression = Le32(&f[16]);
    clrUsed = Le32(&f[32]);
  }
  if (planes != 1) throw BadData{};
  switch (h.bitsPerPixel) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32: if (core) throw BadData{}; break;
    default: throw BadData{};
  }
  switch (h.compression) {
    case kRgb: break;
    case kRle8: if (h.bitsPerPixel != 8) throw BadData{}; break;
    case kRle4: if (h.bitsPerPixel != 4) throw BadData{}; break;
    case kBitFields: case kAlphaBitFields:
      if (os2 || (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)) throw BadData{};
      break;
    default: throw BadData{};
  }
  // A negative height marks rows stored from the top, which run-length data may not use. The
  // 64-bit type lets even the lowest 32-bit value be negated.
  if (height < 0) {
    if (h.IsRle()) throw BadData{};
    h.topDown = true;
    height = -height;
  }
  if (iconHeight) height /= 2;
  if (!PictureSizeAllowed(width, height)) throw BadData{};
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);

  r.Seek(offset + size);
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    // Headers of 52 bytes or more contain the masks; after shorter ones they follow as separate
    // words, and reading them moves r on to the colour table. In a 52-byte header the fourth mask
    // lies beyond the copied bytes and reads as zero.
    if (size >= 52) {
      for (int i = 0; i < 4; ++i) h.masks[i] = Le32(&f[40 + 4 * i]);
      h.alphaMask = size >= 56 && h.masks[3] != 0;
    } else {
      for (int i = 0; i < count; ++i) h.masks[i] = r.U32();
      h.alphaMask = count == 4 && h.masks[3] != 0;
    }
  } else if (h.bitsPerPixel == 16) {
    h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (h.bitsPerPixel == 32) {
    h.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    h.alphaMask = true;
  }
  const int entryBytes = core ? 3 : 4;
  if (h.bitsPerPixel <= 8) {
    const uint32_t full = 1u << h.bitsPerPixel;
    // A count of zero or above the maximum means a full table: with 4 bits, 0 and 17 both give 16
    // entries, while 10 gives 10.
    ReadPalette(r, h, clrUsed == 0 || clrUsed > full ? full : clrUsed, entryBytes);
    h.end = r.Pos();
  } else {
    // Deep bitmaps may still carry a colour table. It is stepped over without a bounds check here;
    // the check of the pixel rows covers an end beyond the data.
    h.end = r.Pos() + static_cast<uint64_t>(clrUsed) * entryBytes;
  }
  return h;
}

void CheckDibPixels(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t bitsOffset) {
  ByteReader all(bytes);
  if (h.IsRle()) {
    all.Seek(bitsOffset);
  } else {
    // Called for its range check alone; the reader it returns is not needed.
    all.Sub(bitsOffset, DibPixelBytes(h));
  }
}

void DecodeDibPixels(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t bitsOffset, bool keepAlpha,
                     QImage& out) {
  // RowSink writes by the image's own width and format while the loops below count by the
  // header's, so the two must agree before any row is written.
  if (out.size() != QSize(h.width, h.height) ||
      (out.format() != QImage::Format_ARGB32 && out.format() != QImage::Format_BGR888)) {
    throw BadData{};
  }
  RowSink sink(out);
  if (h.IsRle()) {
    DecodeRle(h, bytes, bitsOffset, sink);
    return;
  }
  const uint64_t stride = h.Stride();
  ByteReader all(bytes);
  auto rows = all.Sub(bitsOffset, DibPixelBytes(h)).Bytes(DibPixelBytes(h));
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const bool withAlpha = keepAlpha && h.bitsPerPixel == 32 && h.alphaMask;
  const bool plain32 = h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF;
  for (int y = 0; y < h.height; ++y) {
    // Output runs from the top: in a bottom-up bitmap of 10 rows, row 0 is read from stored row 9.
    const uint8_t* src = rows.data() + stride * static_cast<uint64_t>(h.topDown ? y : h.height - 1 - y);
    QRgb* dst = sink.Row(y);
    switch (h.bitsPerPixel) {
      case 1: case 4: case 8: {
        const int bpp = h.bitsPerPixel, perByte = 8 / bpp, mask = (1 << bpp) - 1;
        for (int x = 0; x < h.width; ++x) {
          // The leftmost pixel sits in the highest bits: at 4 bits a pixel, x = 0 shifts by 4 and
          // x = 1 by 0.
          const int shift = 8 - bpp * (x % perByte + 1);
          dst[x] = PaletteColor(h, (src[x / perByte] >> shift) & mask);
        }
        break;
      }
      case 24:
        for (int x = 0; x < h.width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
        break;
      case 16:
        for (int x = 0; x < h.width; ++x, src += 2) {
          const uint32_t v = Le16(src);
          dst[x] = qRgb(red.Of(v), green.Of(v), blue.Of(v));
        }
        break;
      case 32:
        for (int x = 0; x < h.width; ++x, src += 4) {
          const uint32_t v = Le32(src);
          const uint32_t a = withAlpha ? alpha.Of(v) : 255;
          // The usual masks match the layout of QRgb, so the colour bits are copied without
          // scaling each channel.
          dst[x] = plain32 ? (a << 24 | (v & 0xFFFFFF)) : qRgba(red.Of(v), green.Of(v), blue.Of(v), a);
        }
        break;
    }
    sink.Done(y);
  }
}

QImage DecodeDibImage(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t bitsOffset, bool keepAlpha) {
  CheckDibPixels(h, bytes, bitsOffset);
  QImage image = AllocateImage(h.width, h.height, QImage::Format_ARGB32);
  DecodeDibPixels(h, bytes, bitsOffset, keepAlpha, image);
  return image;
}

}  // namespace picture
