#pragma once
// Device-independent bitmaps as held by BMP files and icons: the info header (the 12-byte core
// header or the 40-byte header and its longer versions), the colour table, and the pixel rows
// (1, 4, 8, 16, 24, 32 bits a pixel; plain, bit fields, RLE8, RLE4; top-down or bottom-up).
#include <QImage>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/picture/ByteReader.h"

namespace picture {

struct DibHeader {
  int width = 0;
  int height = 0;  // rows of the picture (for an icon: half the header's height)
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha (16 and 32 bits a pixel)
  bool alphaMask = false;           // the alpha mask was given
  std::vector<QRgb> palette;
  uint64_t end = 0;  // offset just after the header, its masks and its colour table

  // Bytes in one stored row, padded to 4 bytes (plain and bit-field rows).
  uint64_t Stride() const { return (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4; }
  bool IsRle() const { return compression == 1 || compression == 2; }
};

// Reads the header from `bytes` at `offset`. For an icon the stored height counts the colour
// rows and the mask rows. Throws BadData for a header that is no bitmap of an allowed size.
DibHeader ReadDibHeader(std::span<const uint8_t> bytes, uint64_t offset, bool iconHeight);

// Throws BadData unless the rows stored from `bitsOffset` lie in `bytes` (checked before any
// pixel is allocated; run-length rows need only their start).
void CheckDibPixels(const DibHeader& header, std::span<const uint8_t> bytes, uint64_t bitsOffset);

// Decodes the rows stored from `bitsOffset` into `out` (ARGB32 or BGR888, of the header's size),
// top row first. Alpha is 255 unless `keepAlpha` is set and the pixels carry an alpha channel
// (32 bits a pixel). Throws BadData when the rows do not fit in `bytes`.
void DecodeDibPixels(const DibHeader& header, std::span<const uint8_t> bytes, uint64_t bitsOffset, bool keepAlpha,
                     QImage& out);

// The same into a new ARGB32 image.
QImage DecodeDibImage(const DibHeader& header, std::span<const uint8_t> bytes, uint64_t bitsOffset, bool keepAlpha);

// Bytes the plain rows take from their start (RLE rows are not counted).
inline uint64_t DibPixelBytes(const DibHeader& h) { return h.Stride() * static_cast<uint64_t>(h.height); }

}  // namespace picture
