/*
 * Hands an image out row by row as 32-bit pixels. The constructor settles which image is read, the
 * caller's or a converted copy, and sizes the row buffer, so Row only has to tell 24-bit layouts
 * from 32-bit ones. The caller's image is kept by address and must outlive its use here.
 */
#include "platform/picture/PixelRows.h"

#include "platform/system/Exceptions.h"

namespace picture {

PixelRows::PixelRows(const QImage& image) : image_(&image) {
  switch (image.format()) {
    case QImage::Format_RGB32: case QImage::Format_ARGB32: case QImage::Format_RGB888: case QImage::Format_BGR888:
      break;
    default:
      converted_ = image.convertToFormat(QImage::Format_RGB32);
      // A null source converts to a null image as well, which is no memory failure.
      if (converted_.isNull() && !image.isNull()) throw EOutOfResources(u"Not enough memory to convert a picture");
      image_ = &converted_;
      break;
  }
  scratch_.resize(static_cast<size_t>(image_->width()));
}

const QRgb* PixelRows::Row(int y) {
  const uchar* line = image_->constScanLine(y);
  const int width = image_->width();
  switch (image_->format()) {
    case QImage::Format_RGB888:
      for (int x = 0; x < width; ++x, line += 3) scratch_[x] = qRgb(line[0], line[1], line[2]);
      return scratch_.data();
    case QImage::Format_BGR888:
      for (int x = 0; x < width; ++x, line += 3) scratch_[x] = qRgb(line[2], line[1], line[0]);
      return scratch_.data();
    default:
      return reinterpret_cast<const QRgb*>(line);
  }
}

}  // namespace picture
