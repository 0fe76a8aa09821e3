#include "platform/graphics/Canvas.h"

#include <QPainter>

#include <cstdint>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/TextLayout.h"
#include "platform/system/Exceptions.h"

namespace {

QString ToQString(const AnsiString& text) {
  const WideString wide = gbk::ToUtf16(text);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// The Qt rectangle of a TRect (right and bottom exclusive); extents beyond 32 bits fail.
QRect ToQRect(const TRect& r) {
  const int64_t width = int64_t{r.Right} - r.Left;
  const int64_t height = int64_t{r.Bottom} - r.Top;
  if (width > INT32_MAX || height > INT32_MAX) throw ERangeError(u"A computed size or position is out of range");
  if (width <= 0 || height <= 0) return QRect();
  return QRect(r.Left, r.Top, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

TCanvas::TCanvas(QImage* target) : target_(target) {}

TCanvas::~TCanvas() = default;

const TextLayout& TCanvas::Layout() {
  if (!layout_ || !(layout_->Font() == font_)) layout_ = std::make_unique<TextLayout>(font_);
  return *layout_;
}

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

TRect TCanvas::ClipRect() const {
  if (!target_ || target_->isNull()) return TRect{};
  return TRect{0, 0, target_->width(), target_->height()};
}

void TCanvas::FillRect(const TRect& r) {
  if (brush_.Style == TBrushStyle::Clear || !target_) return;
  pixels::Fill(*target_, ToQRect(r), ColorToRGB(brush_.Color));
  Changed();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  if (!target_ || target_->isNull()) return;
  const QString s = ToQString(text);
  const TextLayout& layout = Layout();
  const int64_t width = layout.Width(s), height = layout.Height();
  if (brush_.Style == TBrushStyle::Solid) {
    pixels::Fill(*target_, pixels::Clip(x, y, width, height, target_->rect()), ColorToRGB(brush_.Color));
  }
  // Glyphs may reach a little beyond their box (italic overhang); a text whose widened box misses
  // the target is not drawn at all, which also keeps the glyph positions far from overflow.
  const bool reaches = !pixels::Clip(x - height, y - height, width + 2 * height, 3 * height, target_->rect()).isEmpty();
  if (!s.isEmpty() && reaches) {
    QPainter painter(target_);
    layout.Draw(painter, x, y, s);
  }
  Changed();
}

int TCanvas::TextWidth(const AnsiString& text) { return Layout().Width(ToQString(text)); }

int TCanvas::TextHeight(const AnsiString&) { return Layout().Height(); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!target_) return;
  std::optional<TColor> key;
  if (bitmap.Transparent) key = ColorToRGB(bitmap.TransparentColor);
  pixels::Blit(*target_, x, y, bitmap.Image(), key);
  Changed();
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  if (!target_ || target_->isNull()) return;
  const QRect dest = ToQRect(r);
  if (dest.isEmpty()) return;
  graphic.Draw(*target_, dest);
  Changed();
}
