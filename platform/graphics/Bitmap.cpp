/*
 * Holds a 24-bit image, optionally with an 8-bit coverage plane of the same size, and draws it
 * onto other images. SetSize builds the new image and coverage completely before it moves them
 * into the members, so a failed allocation leaves the bitmap as it was. The canvas is created on
 * first use, and KeepCoverage works before or after that and with or without an image. Draw copies
 * at equal size, and otherwise picks its way of scaling by whether a transparent colour is set.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/graphics/PixelOps.h"
#include "platform/graphics/SmoothStretch.h"
#include "platform/memory/LargeBlock.h"
#include "platform/system/Exceptions.h"

namespace {

WideString Number(int64_t v) { return gbk::Utf8ToUtf16(std::to_string(v)); }

// Frames from this size on are mapped in whole 2 MiB pages: a wallpaper-sized frame then costs
// a dozen page faults when it is first filled instead of thousands.
constexpr size_t kLargeFrame = size_t{4} << 20;

// Adopts the block again so that it is freed.
void FreeBlock(void* block) { std::unique_ptr<LargeBlock> owned(static_cast<LargeBlock*>(block)); }

// A blank 24-bit image (contents left to the caller), or a null image when there is no memory.
QImage NewFrame(int w, int h) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, rounded up to 16.
  const size_t bytesPerLine = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};  // as QImage aligns its rows
  const size_t bytes = bytesPerLine * static_cast<size_t>(h);
  if (bytes < kLargeFrame) return QImage(w, h, QImage::Format_BGR888);
  std::unique_ptr<LargeBlock> block;
  try {
    block = std::make_unique<LargeBlock>(bytes);
  } catch (const std::bad_alloc&) {
    // Reported as a null image, so that both ways of allocating fail alike and SetSize needs one
    // test.
    return QImage();
  }
  QImage frame(block->As<uchar>(), w, h, static_cast<qsizetype>(bytesPerLine), QImage::Format_BGR888, FreeBlock,
               block.get());
  // Until here the unique_ptr owns the memory, so it is still freed if QImage refuses the
  // parameters.
  if (!frame.isNull()) block.release();  // the image frees it
  return frame;
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int w) { SetSize(w, height_); }

void TBitmap::SetHeight(int h) { SetSize(width_, h); }

void TBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return;
  if (int64_t{w} * h > MaxBytes / 3) {  // w x h fits 62 bits; x 3 might not
    throw EOutOfResources(Format(u"Not enough storage for a bitmap of %s x %s pixels", {Number(w), Number(h)}));
  }
  QImage resized;
  QImage resizedCoverage;
  // With one side at 0 there is no image, but the sizes are kept: SetWidth(100) on a new bitmap
  // stores 100, and SetHeight(50) then allocates 100 x 50.
  if (w > 0 && h > 0) {
    resized = NewFrame(w, h);
    if (resized.isNull()) {
      throw EOutOfResources(Format(u"Not enough storage for a bitmap of %s x %s pixels", {Number(w), Number(h)}));
    }
    const TColor fill = canvas_ ? ColorToRGB(canvas_->Brush().Color) : clWhite;
    pixels::Fill(resized, resized.rect(), fill);
    // Taken from the image and not from width_, which can be nonzero while the image is null. A
    // null image measures 0 x 0, so nothing is copied from it.
    const int keepWidth = std::min(w, image_.width());
    const int keepHeight = std::min(h, image_.height());
    for (int row = 0; row < keepHeight; ++row) {
      std::memcpy(resized.scanLine(row), image_.constScanLine(row), static_cast<size_t>(keepWidth) * 3);
    }
    if (keepsCoverage_) {
      resizedCoverage = QImage(w, h, QImage::Format_Alpha8);
      if (resizedCoverage.isNull()) {
        throw EOutOfResources(Format(u"Not enough storage for a bitmap of %s x %s pixels", {Number(w), Number(h)}));
      }
      // The added area counts as uncovered only when it is filled with white; the kept part gets
      // its old coverage back below.
      pixels::FillCoverage(resizedCoverage, resizedCoverage.rect(), fill == clWhite ? 0 : 0xFF);
      for (int row = 0; row < keepHeight; ++row) {
        std::memcpy(resizedCoverage.scanLine(row), coverage_.constScanLine(row), static_cast<size_t>(keepWidth));
      }
    }
  }
  image_ = std::move(resized);  // the canvas keeps pointing at image_ and coverage_
  coverage_ = std::move(resizedCoverage);
  width_ = w;
  height_ = h;
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(&image_);
    if (keepsCoverage_) canvas_->AttachCoverage(&coverage_);
  }
  return *canvas_;
}

void TBitmap::KeepCoverage() {
  if (keepsCoverage_) return;
  // Without an image there is nothing to derive coverage from; the flag set below makes SetSize
  // allocate it later.
  if (!image_.isNull()) {
    QImage coverage(image_.size(), QImage::Format_Alpha8);
    if (coverage.isNull()) throw EOutOfResources(u"Not enough storage for the coverage of a bitmap");
    pixels::CoverageFromKey(image_, coverage, coverage.rect());
    coverage_ = std::move(coverage);
  }
  keepsCoverage_ = true;
  if (canvas_) canvas_->AttachCoverage(&coverage_);
}

uint8_t* TBitmap::ScanLine(int row) {
  if (image_.isNull() || row < 0 || row >= image_.height()) throw ERangeError(u"Scan line index out of range");
  // A pixel takes 3 bytes in the order blue, green, red. The non-const scanLine() first detaches
  // an image that shares its data, so writes through the pointer stay in this bitmap.
  return image_.scanLine(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (image_.isNull() || row < 0 || row >= image_.height()) throw ERangeError(u"Scan line index out of range");
  return image_.constScanLine(row);
}

void TBitmap::Draw(QImage& target, const QRect& dest) const {
  if (image_.isNull() || target.isNull() || dest.isEmpty()) return;
  std::optional<TColor> key;
  if (Transparent) key = ColorToRGB(TransparentColor);
  if (dest.size() == image_.size()) {
    pixels::Blit(target, dest.x(), dest.y(), image_, key);
    return;
  }
  if (key) {
    // Only the part that lands on the target is scaled; nearest pixels keep the key exact.
    const QRect visible = dest.intersected(target.rect());
    if (visible.isEmpty()) return;
    QImage scaled(visible.size(), QImage::Format_BGR888);
    if (scaled.isNull()) throw EOutOfResources(u"Not enough storage to draw a bitmap");
    for (int row = 0; row < visible.height(); ++row) {
      // Measured from the edge of dest and not of the visible part, so clipping does not shift the
      // picture: with 100 rows drawn 200 high, offset 50 reads source row 25. The offset stays
      // below dest.height(), which keeps the row inside the image.
      const int64_t sy = (int64_t{visible.y() + row - dest.y()} * image_.height()) / dest.height();
      const uint8_t* src = image_.constScanLine(static_cast<int>(sy));
      uint8_t* dst = scaled.scanLine(row);
      for (int col = 0; col < visible.width(); ++col) {
        const int64_t sx = (int64_t{visible.x() + col - dest.x()} * image_.width()) / dest.width();
        std::memcpy(dst + col * 3, src + sx * 3, 3);
      }
    }
    pixels::Blit(target, visible.x(), visible.y(), scaled, key);
    return;
  }
  pixels::StretchSmooth(target, dest, image_);
}
