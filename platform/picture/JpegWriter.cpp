/*
 * Saves an image as a JPEG by feeding its rows to the libjpeg encoder, and commits the file only
 * after encoding has returned 0. Rows whose byte layout libjpeg can read are passed in place;
 * other formats become R G B one row at a time through PixelRows. The bitmap and canvas overloads
 * end in the QImage one.
 */
#include "platform/picture/JpegWriter.h"

#include <jpeglib.h>
#include <jerror.h>

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/picture/JpegCodec.h"
#include "platform/picture/PixelRows.h"
#include "platform/picture/ReplacingFile.h"

namespace {

void FillRgbRow(const void* context, int y, uint8_t* rgb) {
  // The cast is allowed because the PixelRows object behind the context is itself not const.
  auto* rows = static_cast<picture::PixelRows*>(const_cast<void*>(context));
  const QRgb* px = rows->Row(y);
  for (int x = 0, w = rows->Width(); x < w; ++x) {
    *rgb++ = static_cast<uint8_t>(qRed(px[x]));
    *rgb++ = static_cast<uint8_t>(qGreen(px[x]));
    *rgb++ = static_cast<uint8_t>(qBlue(px[x]));
  }
}

// Rows of a bitmap (B G R) turned around in one pass.
void FillRgbFromBgr(const void* context, int y, uint8_t* rgb) {
  const auto* image = static_cast<const QImage*>(context);
  const uint8_t* bgr = image->constScanLine(y);
  for (int x = 0, w = image->width(); x < w; ++x, bgr += 3, rgb += 3) {
    rgb[0] = bgr[2];
    rgb[1] = bgr[1];
    rgb[2] = bgr[0];
  }
}

const uint8_t* ScanLine(const void* context, int y) { return static_cast<const QImage*>(context)->constScanLine(y); }

}  // namespace

void SaveJpegToFile(const QImage& image, const std::string& path) {
  picture::ReplacingFile file(path);
  // Checked before encoding, so an empty image or a side beyond libjpeg's limit is reported as a
  // file that cannot be created, not as a libjpeg code.
  if (image.isNull() || image.width() < 1 || image.height() < 1 || image.width() > JPEG_MAX_DIMENSION ||
      image.height() > JPEG_MAX_DIMENSION) {
    file.Fail();
  }
  picture::PixelRows rows(image);
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width()) * 3);
  picture::jpeg::EncodeSource source;
  source.width = image.width();
  source.height = image.height();
  if (image.format() == QImage::Format_BGR888) {
    source.fillRow = FillRgbFromBgr;
    source.context = &image;
  } else {
    source.fillRow = FillRgbRow;
    source.context = &rows;
  }
  source.rowBuffer = rgb.data();
  // RGB32 pixels are native 32-bit words, so their bytes lie as B G R X only on a little-endian
  // machine; elsewhere they go through FillRgbRow.
  if (image.format() == QImage::Format_BGR888 || image.format() == QImage::Format_RGB888 ||
      (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_RGB32)) {
    source.rowPointer = ScanLine;
    // The context has to change along with the callback: ScanLine casts it to QImage, FillRgbRow
    // to PixelRows.
    source.context = &image;
    source.layout = image.format() == QImage::Format_BGR888 ? 1 : image.format() == QImage::Format_RGB32 ? 2 : 0;
  }
  if (int code = picture::jpeg::Encode(&source, file.Stream())) {
    // A failed write, such as on a full disk, counts as a file error; other codes leave as EJPEG.
    if (code == JERR_FILE_WRITE) file.Fail();
    picture::ThrowJpegError(code);
  }
  file.Commit();
}

void SaveJpegToFile(const TBitmap& bitmap, const std::string& path) { SaveJpegToFile(bitmap.Image(), path); }

void SaveJpegToFile(const TCanvas& canvas, const std::string& path) {
  SaveJpegToFile(canvas.Target() ? *canvas.Target() : QImage(), path);
}
