#pragma once
// A 24-bit bitmap (rows of blue, green, red from the top) with a canvas and a transparent colour.
#include <QImage>

#include <cstdint>
#include <memory>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

class TBitmap : public TGraphic {
 public:
  TBitmap();
  int Width() const override;
  int Height() const override;
  // A change of size keeps the old pixels from the top-left; new pixels take the canvas's brush
  // colour (white while it is untouched). Sizes are checked before allocation.
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);
  TCanvas& Canvas();
  uint8_t* ScanLine(int row);  // 3 bytes per pixel, B G R
  const uint8_t* ScanLine(int row) const;
  TColor TransparentColor = clWhite;
  bool Transparent = false;
  void Draw(QImage& target, const QRect& dest) const override;

  const QImage& Image() const { return image_; }  // platform layer only
  QImage& Image() { return image_; }

 private:
  QImage image_;
  std::unique_ptr<TCanvas> canvas_;
};
