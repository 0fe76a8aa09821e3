/*
 * Writes an image as a BMP: the headers are built in memory and written first, then the rows are
 * converted from the bottom up into a block that goes to the file whenever it is full. The three
 * overloads end in the one that takes a QImage. BGR888 images are read straight from their scan
 * lines, others as QRgb values through PixelRows. Commit comes last, once the top row has been
 * written.
 */
#include "platform/picture/BmpWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/picture/PixelRows.h"
#include "platform/picture/ReplacingFile.h"

namespace {

class LittleEndian {
 public:
  void U16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// One pixel of 16 bits (5 red, 6 green, 5 blue), low byte first.
void Put565(uint8_t* out, unsigned red, unsigned green, unsigned blue) {
  // The low bits are cut off, not rounded: red 255, green 128, blue 0 give 31 << 11 | 32 << 5 =
  // 0xFC00, stored as 00 FC.
  const uint32_t v = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void SaveBitmapToFile(const QImage& image, const std::string& path, int bitsPerPixel) {
  const int bpp = bitsPerPixel == 32 || bitsPerPixel == 16 ? bitsPerPixel : 24;
  picture::ReplacingFile file(path);
  // The code below relies on Fail not returning: a width of 0 would give a stride of 0, which is
  // later used as a divisor.
  if (image.isNull() || image.width() < 1 || image.height() < 1) file.Fail();
  const uint64_t width = static_cast<uint64_t>(image.width()), height = static_cast<uint64_t>(image.height());
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  const uint64_t stride = (width * bpp + 31) / 32 * 4;
  // Doubles as the offset of the pixels in the file header, so it must equal the bytes put into h
  // below; the extra 12 are the three masks of the 16-bit form.
  const uint32_t headerBytes = 14 + 40 + (bpp == 16 ? 12 : 0);
  const uint64_t fileBytes = headerBytes + stride * height;
  // The file header stores the size in 32 bits.
  if (fileBytes > UINT32_MAX) file.Fail();

  LittleEndian h;
  h.U16('B' | 'M' << 8);
  h.U32(static_cast<uint32_t>(fileBytes));
  h.U32(0);
  h.U32(headerBytes);
  h.U32(40);
  h.U32(static_cast<uint32_t>(width));
  h.U32(static_cast<uint32_t>(height));  // positive: rows from the bottom
  h.U16(1);
  h.U16(static_cast<uint32_t>(bpp));
  h.U32(bpp == 16 ? 3 : 0);  // bit fields for 16 bits, else uncompressed
  h.U32(static_cast<uint32_t>(stride * height));
  h.U32(0);
  h.U32(0);
  h.U32(0);
  h.U32(0);
  if (bpp == 16) {
    h.U32(0xF800);
    h.U32(0x07E0);
    h.U32(0x001F);
  }
  file.Write(h.Bytes().data(), h.Bytes().size());

  // Rows from the bottom, each converted whole into a block of rows that is written at once
  // (about a megabyte: few large writes). The 24-bit surface's rows are already blue, green, red.
  const uint64_t blockRows = std::max<uint64_t>(1, std::min<uint64_t>(height, (uint64_t{1} << 20) / stride));
  // The zeros become the row padding. Conversion writes just the pixel bytes of a row, so the
  // padding stays zero when the block is reused. With a stride of 5760 the block holds 1048576 /
  // 5760 = 182 rows; a stride above a megabyte still gets one row.
  std::vector<uint8_t> block(stride * blockRows, 0);
  uint64_t filled = 0;
  const bool bgr = image.format() == QImage::Format_BGR888;
  std::optional<picture::PixelRows> rows;
  if (!bgr) rows.emplace(image);
  const int w = image.width();
  for (int y = image.height() - 1; y >= 0; --y) {
    uint8_t* out = block.data() + filled * stride;
    if (bgr) {
      const uint8_t* in = image.constScanLine(y);
      if (bpp == 24) {
        std::memcpy(out, in, static_cast<size_t>(w) * 3);
      } else if (bpp == 32) {
        for (int x = 0; x < w; ++x, in += 3, out += 4) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
          out[3] = 0;
        }
      } else {
        for (int x = 0; x < w; ++x, in += 3, out += 2) Put565(out, in[2], in[1], in[0]);
      }
    } else {
      const QRgb* px = rows->Row(y);
      if (bpp == 32) {
        for (int x = 0; x < w; ++x, out += 4) {
          out[0] = static_cast<uint8_t>(qBlue(px[x]));
          out[1] = static_cast<uint8_t>(qGreen(px[x]));
          out[2] = static_cast<uint8_t>(qRed(px[x]));
          out[3] = 0;
        }
      } else if (bpp == 24) {
        for (int x = 0; x < w; ++x, out += 3) {
          out[0] = static_cast<uint8_t>(qBlue(px[x]));
          out[1] = static_cast<uint8_t>(qGreen(px[x]));
          out[2] = static_cast<uint8_t>(qRed(px[x]));
        }
      } else {
        for (int x = 0; x < w; ++x, out += 2) Put565(out, qRed(px[x]), qGreen(px[x]), qBlue(px[x]));
      }
    }
    // The top row also flushes a block that is only partly filled.
    if (++filled == blockRows || y == 0) {
      file.Write(block.data(), filled * stride);
      filled = 0;
    }
  }
  file.Commit();
}

void SaveBitmapToFile(const TBitmap& bitmap, const std::string& path, int bitsPerPixel) {
  SaveBitmapToFile(bitmap.Image(), path, bitsPerPixel);
}

void SaveBitmapToFile(const TCanvas& canvas, const std::string& path, int bitsPerPixel) {
  // A canvas without a target passes a null image, which ends in Fail like any empty one.
  SaveBitmapToFile(canvas.Target() ? *canvas.Target() : QImage(), path, bitsPerPixel);
}
