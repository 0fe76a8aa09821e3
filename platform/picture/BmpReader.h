#pragma once
// BMP files: the file header followed by a device-independent bitmap.
#include <QImage>

#include <cstdint>
#include <memory>
#include <span>

class TBitmap;

namespace picture {

// Decodes a whole BMP file into an opaque RGB32 image. Throws EInvalidGraphic
// "Bitmap image is not valid" for anything that is not a readable bitmap of an allowed size.
QImage DecodeBmp(std::span<const uint8_t> file);

// The same as a 24-bit bitmap.
std::unique_ptr<TBitmap> ReadBitmap(std::span<const uint8_t> file);

}  // namespace picture
