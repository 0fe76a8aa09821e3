#pragma once
// An icon read from an ICO file: the largest image the file holds (a device-independent bitmap
// with its AND mask, or a PNG), drawn at its own size through its mask.
#include <QImage>

#include <cstdint>
#include <span>

#include "platform/graphics/Graphic.h"

class TIcon : public TGraphic {
 public:
  // Reads the file's bytes. Throws EInvalidGraphic "Icon image is not valid".
  explicit TIcon(std::span<const uint8_t> file);

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  // The icon's pixels; alpha 0 where the mask lets what lies below show.
  const QImage& Image() const { return image_; }

  // At its own size with its top-left corner at dest's top-left, not stretched.
  void Draw(QImage& target, const QRect& dest) const override;

 private:
  QImage image_;  // ARGB32, premultiplied
};
