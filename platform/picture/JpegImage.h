#pragma once
// A JPEG picture: the whole file is kept in memory; its header is read when the picture is
// made, its pixels are decoded by libjpeg when they are first needed and then kept.
#include <QImage>

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/graphics/Graphic.h"

class TJPEGImage : public TGraphic {
 public:
  // Takes the file's bytes and reads the header. Throws EJPEG "JPEG error #%d" (libjpeg's
  // message number) for an unreadable header or a size beyond the picture limits.
  explicit TJPEGImage(std::vector<uint8_t> file);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Grayscale() const { return grayscale_; }
  bool ProgressiveEncoding() const { return progressive_; }

  // The decoded pixels: 24-bit rows (RGB888), or 8-bit rows of at most 236 colours (Indexed8)
  // for a grey-scale file or on a display of 8 bits a pixel or fewer (the display depth is
  // read at the first decoding). Throws EJPEG when the pixels cannot be decoded. The file is
  // decoded once: later requests get the same pixels, or the same failure again.
  const QImage& Pixels() const;

  // Stretched to fill `dest`; throws as Pixels().
  void Draw(QImage& target, const QRect& dest) const override;

 private:
  QImage Decode() const;

  std::vector<uint8_t> file_;
  int width_ = 0;
  int height_ = 0;
  bool grayscale_ = false;
  bool progressive_ = false;
  bool cmyk_ = false;
  mutable QImage pixels_;  // null until decoded
  mutable std::exception_ptr failure_;  // why decoding failed, once it has
};
