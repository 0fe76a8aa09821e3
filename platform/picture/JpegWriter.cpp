#include "platform/picture/JpegWriter.h"

#include <jpeglib.h>
#include <jerror.h>

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/picture/JpegCodec.h"
#include "platform/picture/PixelRows.h"
#include "platform/picture/ReplacingFile.h"

namespace {

void FillRgbRow(const void* context, int y, uint8_t* rgb) {
  auto* rows = static_cast<picture::PixelRows*>(const_cast<void*>(context));
  const QRgb* px = rows->Row(y);
  for (int x = 0, w = rows->Width(); x < w; ++x) {
    *rgb++ = static_cast<uint8_t>(qRed(px[x]));
    *rgb++ = static_cast<uint8_t>(qGreen(px[x]));
    *rgb++ = static_cast<uint8_t>(qBlue(px[x]));
  }
}

}  // namespace

void SaveJpegToFile(const QImage& image, const std::string& path) {
  picture::ReplacingFile file(path);
  if (image.isNull() || image.width() < 1 || image.height() < 1 || image.width() > JPEG_MAX_DIMENSION ||
      image.height() > JPEG_MAX_DIMENSION) {
    file.Fail();
  }
  picture::PixelRows rows(image);
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width()) * 3);
  picture::jpeg::EncodeSource source;
  source.width = image.width();
  source.height = image.height();
  source.fillRow = FillRgbRow;
  source.context = &rows;
  source.rowBuffer = rgb.data();
  if (int code = picture::jpeg::Encode(&source, file.Stream())) {
    if (code == JERR_FILE_WRITE) file.Fail();
    picture::ThrowJpegError(code);
  }
  file.Commit();
}

void SaveJpegToFile(const TBitmap& bitmap, const std::string& path) { SaveJpegToFile(bitmap.Image(), path); }
