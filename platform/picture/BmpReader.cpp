/*
 * Turns a BMP file into a QImage or a TBitmap. The headers are read and the stored rows checked
 * against the file's length first; the image is then created at the header's size and filled. Both
 * entry points share these two steps, and BadData from either step leaves as EInvalidGraphic.
 */
#include "platform/picture/BmpReader.h"

#include "platform/graphics/Bitmap.h"
#include "platform/picture/DibDecoder.h"
#include "platform/picture/PictureLimits.h"
#include "platform/system/Exceptions.h"

namespace picture {

namespace {

struct Layout {
  DibHeader header;
  uint64_t bitsOffset;
};

[[noreturn]] void NotValid() { throw EInvalidGraphic(u"Bitmap image is not valid"); }

// The header of a BMP file, checked to hold its rows.
Layout ReadLayout(std::span<const uint8_t> file) {
  try {
    ByteReader r(file);
    if (r.U8() != 'B' || r.U8() != 'M') throw BadData{};
    r.Skip(8);  // file size and reserved words: not trusted
    const uint32_t bitsOffset = r.U32();
    Layout layout{ReadDibHeader(file, r.Pos(), false), bitsOffset};
    // A zero offset is taken to mean that the pixels start right after the header and its colour
    // table.
    if (layout.bitsOffset == 0) layout.bitsOffset = layout.header.end;
    CheckDibPixels(layout.header, file, layout.bitsOffset);
    return layout;
  } catch (const BadData&) {
    NotValid();
  }
}

void Decode(const Layout& layout, std::span<const uint8_t> file, QImage& out) {
  try {
    DecodeDibPixels(layout.header, file, layout.bitsOffset, false, out);
  } catch (const BadData&) {
    NotValid();
  }
}

}  // namespace

QImage DecodeBmp(std::span<const uint8_t> file) {
  const Layout layout = ReadLayout(file);
  QImage image = AllocateImage(layout.header.width, layout.header.height, QImage::Format_ARGB32);
  Decode(layout, file, image);
  // Decoding without keepAlpha has set each alpha byte to 255, so the format can be relabelled
  // without touching the pixels.
  image.reinterpretAsFormat(QImage::Format_RGB32);
  return image;
}

std::unique_ptr<TBitmap> ReadBitmap(std::span<const uint8_t> file) {
  const Layout layout = ReadLayout(file);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(layout.header.width, layout.header.height);
  Decode(layout, file, bitmap->Image());
  return bitmap;
}

}  // namespace picture
