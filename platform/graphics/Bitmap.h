#pragma once
// A 24-bit bitmap (rows of blue, green, red from the top) with a canvas and a transparent colour.
#include <QImage>

#include <cstdint>
#include <memory>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

class TBitmap : public TGraphic {
 public:
  // The most pixel bytes one bitmap may hold; a larger size fails with EOutOfResources.
  static constexpr int64_t MaxBytes = int64_t{1} << 30;

  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // A change of size keeps the old pixels from the top-left; new pixels take the canvas's brush
  // colour (white while it is untouched). Sizes are checked before allocation; a negative extent
  // is held as 0, and a bitmap 0 wide or high holds no pixels.
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);
  // The canvas, created on first use with a solid white brush.
  TCanvas& Canvas();
  // From now on the bitmap keeps a coverage plane (see PixelOps.h), taken from the white key for
  // the pixels it holds and kept in step by its canvas, so that smoothed glyph edges drawn on its
  // white ground can be laid over another picture without a light fringe. Pixels written through
  // ScanLine keep the coverage they had.
  void KeepCoverage();
  bool KeepsCoverage() const { return keepsCoverage_; }
  const QImage& Coverage() const { return coverage_; }  // Format_Alpha8; null when not kept
  QImage& Coverage() { return coverage_; }
  uint8_t* ScanLine(int row);  // 3 bytes per pixel, B G R; a row outside fails with ERangeError
  const uint8_t* ScanLine(int row) const;
  TColor TransparentColor = clWhite;
  bool Transparent = false;
  // Stretched into `dest`, clipped to the target; with Transparent set, pixels of exactly the
  // transparent colour leave the target as it was. (TCanvas::Draw of a bitmap that keeps its
  // coverage blends by the coverage instead.)
  void Draw(QImage& target, const QRect& dest) const override;

  const QImage& Image() const { return image_; }  // platform layer only (Format_BGR888)
  QImage& Image() { return image_; }

 private:
  QImage image_;
  QImage coverage_;
  bool keepsCoverage_ = false;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};
