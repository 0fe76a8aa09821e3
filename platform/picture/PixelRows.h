#pragma once
// The rows of an image of any format as 0xAARRGGBB pixels, for the writers: 32-bit images are
// read in place, 24-bit ones a row at a time, others after one conversion (EOutOfResources
// when there is no memory for it).
#include <QImage>

#include <vector>

namespace picture {

class PixelRows {
 public:
  explicit PixelRows(const QImage& image);
  int Width() const { return image_->width(); }
  int Height() const { return image_->height(); }
  // Row y, valid until the next call.
  const QRgb* Row(int y);

 private:
  const QImage* image_;
  QImage converted_;
  std::vector<QRgb> scratch_;
};

}  // namespace picture
