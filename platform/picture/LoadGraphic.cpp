/*
 * Loads a picture file into the graphic class that its extension calls for. The extension is
 * settled first, so an unknown one is refused before the file is read; the bytes are then read
 * whole and passed to the matching reader, whose exceptions go straight to the caller.
 */
#include "platform/picture/LoadGraphic.h"

#include "platform/graphics/Bitmap.h"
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

[[noreturn]] void ThrowNotValid(Kind kind) {
  switch (kind) {
    case Kind::Bitmap: throw EInvalidGraphic(u"Bitmap image is not valid");
    case Kind::Icon: throw EInvalidGraphic(u"Icon image is not valid");
    case Kind::Metafile: throw EInvalidGraphic(u"Metafile is not valid");
    case Kind::Jpeg: break;
  }
  // JPEG errors carry a number instead of a text, so this kind reports libjpeg's code for an image
  // that is too big.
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
    case Kind::Bitmap: return picture::ReadBitmap(*bytes);
    // Moved, because TJPEGImage keeps the file for later decoding; TIcon finishes with the bytes
    // inside its constructor.
    case Kind::Jpeg: return std::make_unique<TJPEGImage>(std::move(*bytes));
    case Kind::Icon: return std::make_unique<TIcon>(*bytes);
    case Kind::Metafile: return std::make_unique<TMetafile>(*bytes);
  }
  // Not reached, as each Kind returns above.
  return nullptr;
}

void LoadPictureFromFile(TPicture& picture, const std::string& path) {
  // The old picture stays until the new one has loaded.
  picture.SetGraphic(LoadGraphicFromFile(path));
}
