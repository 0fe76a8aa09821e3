#include "platform/picture/BmpReader.h"

#include "platform/picture/DibDecoder.h"
#include "platform/system/Exceptions.h"

namespace picture {

QImage DecodeBmp(std::span<const uint8_t> file) {
  try {
    ByteReader r(file);
    if (r.U8() != 'B' || r.U8() != 'M') throw BadData{};
    r.Skip(8);  // file size and reserved words: not trusted
    const uint32_t bitsOffset = r.U32();
    const DibHeader header = ReadDibHeader(file, r.Pos(), false);
    QImage image = DecodeDibPixels(header, file, bitsOffset != 0 ? bitsOffset : header.end, false);
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
  } catch (const BadData&) {
    throw EInvalidGraphic(u"Bitmap image is not valid");
  }
}

}  // namespace picture
