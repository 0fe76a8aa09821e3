#include "platform/picture/BmpWriter.h"

#include <array>
#include <cstdint>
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

}  // namespace

void SaveBitmapToFile(const QImage& image, const std::string& path, int bitsPerPixel) {
  const int bpp = bitsPerPixel == 32 || bitsPerPixel == 16 ? bitsPerPixel : 24;
  picture::ReplacingFile file(path);
  if (image.isNull() || image.width() < 1 || image.height() < 1) file.Fail();
  const uint64_t width = static_cast<uint64_t>(image.width()), height = static_cast<uint64_t>(image.height());
  const uint64_t stride = (width * bpp + 31) / 32 * 4;
  const uint32_t headerBytes = 14 + 40 + (bpp == 16 ? 12 : 0);
  const uint64_t fileBytes = headerBytes + stride * height;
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

  picture::PixelRows rows(image);
  std::vector<uint8_t> line(stride, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    const QRgb* px = rows.Row(y);
    uint8_t* out = line.data();
    for (uint64_t x = 0; x < width; ++x) {
      const QRgb c = px[x];
      switch (bpp) {
        case 32:
          *out++ = static_cast<uint8_t>(qBlue(c));
          *out++ = static_cast<uint8_t>(qGreen(c));
          *out++ = static_cast<uint8_t>(qRed(c));
          *out++ = 0;
          break;
        case 24:
          *out++ = static_cast<uint8_t>(qBlue(c));
          *out++ = static_cast<uint8_t>(qGreen(c));
          *out++ = static_cast<uint8_t>(qRed(c));
          break;
        default: {
          const uint32_t v = (qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3;
          *out++ = static_cast<uint8_t>(v);
          *out++ = static_cast<uint8_t>(v >> 8);
          break;
        }
      }
    }
    file.Write(line.data(), line.size());
  }
  file.Commit();
}

void SaveBitmapToFile(const TBitmap& bitmap, const std::string& path, int bitsPerPixel) {
  SaveBitmapToFile(bitmap.Image(), path, bitsPerPixel);
}

void SaveBitmapToFile(const TCanvas& canvas, const std::string& path, int bitsPerPixel) {
  SaveBitmapToFile(canvas.Target() ? *canvas.Target() : QImage(), path, bitsPerPixel);
}
