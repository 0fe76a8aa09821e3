// Loading a picture file by its extension.
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/picture/BmpReader.h"
#include "platform/picture/IconImage.h"
#include "platform/picture/JpegCodec.h"
#include "platform/picture/JpegImage.h"
#include "platform/picture/Metafile.h"
#include "platform/picture/PictureFile.h"
#include "platform/system/Exceptions.h"

namespace {

constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

enum class Kind { Bitmap, Jpeg, Icon, Metafile };

std::unique_ptr<TGraphic> ReadBitmap(std::span<const uint8_t> bytes) {
  const QImage image = picture::DecodeBmp(bytes);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uint8_t* dst = bitmap->ScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      *dst++ = static_cast<uint8_t>(qBlue(src[x]));
      *dst++ = static_cast<uint8_t>(qGreen(src[x]));
      *dst++ = static_cast<uint8_t>(qRed(src[x]));
    }
  }
  return bitmap;
}

[[noreturn]] void ThrowNotValid(Kind kind) {
  switch (kind) {
    case Kind::Bitmap: throw EInvalidGraphic(u"Bitmap image is not valid");
    case Kind::Icon: throw EInvalidGraphic(u"Icon image is not valid");
    case Kind::Metafile: throw EInvalidGraphic(u"Metafile is not valid");
    case Kind::Jpeg: break;
  }
  picture::ThrowJpegError(picture::jpeg::TooBigCode());
}

}  // namespace

std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path) {
  const std::string ext = picture::PictureExtension(path);
  Kind kind;
  if (ext == "bmp") {
    kind = Kind::Bitmap;
  } else if (ext == "jpg" || ext == "jpeg") {
    kind = Kind::Jpeg;
  } else if (ext == "ico") {
    kind = Kind::Icon;
  } else if (ext == "emf" || ext == "wmf") {
    kind = Kind::Metafile;
  } else {
    throw EInvalidGraphic(Format(u"Unknown picture file extension (.%s)", {gbk::Utf8ToUtf16(ext)}));
  }
  auto bytes = picture::ReadPictureFile(path, kMaxFileBytes);
  if (!bytes) ThrowNotValid(kind);
  switch (kind) {
    case Kind::Bitmap: return ReadBitmap(*bytes);
    case Kind::Jpeg: return std::make_unique<TJPEGImage>(std::move(*bytes));
    case Kind::Icon: return std::make_unique<TIcon>(*bytes);
    case Kind::Metafile: return std::make_unique<TMetafile>(*bytes);
  }
  return nullptr;
}
