/*
 * Turns the bytes of an icon or cursor file into one premultiplied ARGB image and paints it. The
 * constructor walks the directory, keeps the best entry, cuts out its bytes and lets their first
 * eight bytes choose between the PNG and the DIB decoder. BadData thrown on the way, here or in a
 * helper, is caught in the constructor and leaves as EInvalidGraphic.
 */
#include "platform/picture/IconImage.h"

#include <QPainter>

#include "platform/picture/ByteReader.h"
#include "platform/picture/DibDecoder.h"
#include "platform/picture/PictureLimits.h"
#include "platform/system/Exceptions.h"

namespace {

using picture::BadData;
using picture::ByteReader;

struct Entry {
  int64_t area = 0;
  int bitCount = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(std::span<const uint8_t> data) {
  return data.size() >= 8 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

uint32_t Be32(std::span<const uint8_t> p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

QImage DecodePng(std::span<const uint8_t> data) {
  // The size in the IHDR chunk is checked before the decoder allocates anything.
  ByteReader r(data);
  // Skips the 8-byte signature and the 4-byte chunk length, which leaves the reader at the chunk
  // type, with width and height right after it.
  r.Seek(12);
  auto type = r.Bytes(4);
  if (!std::equal(type.begin(), type.end(), "IHDR")) throw BadData{};
  const uint32_t width = Be32(r.Bytes(4)), height = Be32(r.Bytes(4));
  if (!picture::PictureSizeAllowed(width, height)) throw BadData{};
  QImage image;
  if (!image.loadFromData(data.data(), static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)), "PNG")) {
    throw BadData{};
  }
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage DecodeDibIcon(std::span<const uint8_t> data) {
  const picture::DibHeader h = picture::ReadDibHeader(data, 0, true);
  if (h.IsRle()) throw BadData{};
  QImage image = picture::DecodeDibImage(h, data, h.end, true);
  // One nonzero alpha in a 32-bit image is enough for its own transparency to count, and the mask
  // is then not read. If every alpha is zero, the mask decides.
  bool alphaUsed = false;
  if (h.bitsPerPixel == 32) {
    for (int y = 0; y < image.height() && !alphaUsed; ++y) {
      auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(row[x]) != 0) {
          alphaUsed = true;
          break;
        }
      }
    }
  }
  if (alphaUsed) return image;
  // Mask rows hold one bit a pixel, padded to 4 bytes: a width of 33 gives (33 + 31) / 32 * 4 = 8
  // bytes. The mask starts right after the colour pixels.
  const uint64_t maskStride = (static_cast<uint64_t>(h.width) + 31) / 32 * 4;
  ByteReader all(data);
  auto mask = all.Sub(h.end + picture::DibPixelBytes(h), maskStride * h.height).Bytes(maskStride * h.height);
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* bits = mask.data() + maskStride * static_cast<uint64_t>(h.topDown ? y : h.height - 1 - y);
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < h.width; ++x) {
      // The leftmost pixel is the high bit: x = 10 reads bit 5 of byte 1. A set bit clears the
      // pixel, a clear one makes it opaque.
      const bool see = (bits[x / 8] >> (7 - x % 8)) & 1;
      row[x] = see ? 0 : (row[x] | 0xFF000000u);
    }
  }
  return image;
}

}  // namespace

TIcon::TIcon(std::span<const uint8_t> file) {
  try {
    ByteReader r(file);
    const uint16_t reserved = r.U16(), type = r.U16(), count = r.U16();
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) throw BadData{};
    Entry best;
    bool found = false;
    for (int i = 0; i < count; ++i) {
      const int w = r.U8(), h = r.U8();
      r.Skip(4);  // colour count, reserved, planes (hot spot x for a cursor)
      Entry e;
      e.bitCount = r.U16();
      e.size = r.U32();
      e.offset = r.U32();
      // A side stored as 0 means 256, so such an entry has area 65536 and beats one of 48 by 48
      // (2304).
      e.area = static_cast<int64_t>(w ? w : 256) * (h ? h : 256);
      // On equal area the higher bit count wins; on a full tie the earlier entry stays.
      if (!found || e.area > best.area || (e.area == best.area && e.bitCount > best.bitCount)) best = e;
      found = true;
    }
    const auto data = ByteReader(file).Sub(best.offset, best.size).Bytes(best.size);
    image_ = (IsPng(data) ? DecodePng(data) : DecodeDibIcon(data))
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) throw BadData{};
  } catch (const BadData&) {
    throw EInvalidGraphic(u"Icon image is not valid");
  }
}

void TIcon::Draw(QImage& target, const QRect& dest) const {
  if (target.isNull()) return;
  QPainter painter(&target);
  painter.drawImage(dest.topLeft(), image_);
}
