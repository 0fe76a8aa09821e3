/*
 * Paints fills, text and pictures into a QImage owned elsewhere, and runs OnChange after each
 * completed drawing call. With a coverage plane attached, pixels and plane are updated together:
 * fills set it by whether the colour is white, text and transparent coverage-keeping bitmaps blend
 * into it, and other pictures have it derived from the finished target. Measuring and drawing text
 * share one cached layout, so TextWidth matches the background TextOut fills.
 */
#include "platform/graphics/Canvas.h"

#include <QPainter>

#include <algorithm>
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

// Defaulted here because the header only declares TextLayout, and unique_ptr needs the complete
// type to delete it.
TCanvas::~TCanvas() = default;

const TextLayout& TCanvas::Layout() {
  // Font equality includes the colour, so a new colour alone also rebuilds the layout and ends
  // earlier references to it.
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

void TCanvas::FillWithBrush(const QRect& r) {
  // Resolved first, so a system colour that currently means white also counts as ground (coverage
  // 0). Callers check target_ beforehand.
  const TColor rgb = ColorToRGB(brush_.Color);
  pixels::Fill(*target_, r, rgb);
  if (coverage_) pixels::FillCoverage(*coverage_, r, rgb == clWhite ? 0 : 0xFF);
}

void TCanvas::FillRect(const TRect& r) {
  if (brush_.Style == TBrushStyle::Clear || !target_) return;
  FillWithBrush(ToQRect(r));
  Changed();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  if (!target_ || target_->isNull()) return;
  const QString s = ToQString(text);
  const TextLayout& layout = Layout();
  const int64_t width = layout.Width(s), height = layout.Height();
  if (brush_.Style == TBrushStyle::Solid) FillWithBrush(pixels::Clip(x, y, width, height, target_->rect()));
  // Glyphs may reach a little beyond their box (italic overhang); a text whose widened box misses
  // the target is not drawn at all, which also keeps the glyph positions far from overflow.
  const QRect reach = pixels::Clip(x - height, y - height, width + 2 * height, 3 * height, target_->rect());
  // A 100 x 16 text at (10, 20) on a 200 x 100 target gets a reach of 126 x 48 from (0, 4).
  if (!s.isEmpty() && !reach.isEmpty()) {
    if (coverage_) {
      // Drawn on a transparent sheet first, so that the edges' coverage is known. The sheet is
      // kept clear between texts: only the box the glyphs inked is laid over and cleared again.
      if (sheet_.width() < reach.width() || sheet_.height() < reach.height()) {
        sheet_ = QImage(std::max(sheet_.width(), reach.width()), std::max(sheet_.height(), reach.height()),
                        QImage::Format_ARGB32_Premultiplied);
        if (sheet_.isNull()) throw EOutOfResources(u"Not enough storage to draw a text");
        // A new QImage has uninitialised pixels, which InkBounds would take for ink.
        sheet_.fill(0);
      }
      const QRect onSheet(0, 0, reach.width(), reach.height());
      {
        QPainter painter(&sheet_);
        // The sheet may be larger than this text's reach; ink outside onSheet would be neither
        // found nor cleared, and would show up in a later text.
        painter.setClipRect(onSheet);
        layout.Draw(painter, x - reach.left(), y - reach.top(), s);
      }
      const QRect inked = pixels::InkBounds(sheet_, onSheet);
      if (!inked.isEmpty()) {
        // A view of the sheet's own pixels, not a copy, so it must not outlive the sheet's buffer.
        const QImage ink(sheet_.constScanLine(inked.top()) + inked.left() * 4, inked.width(), inked.height(),
                         sheet_.bytesPerLine(), sheet_.format());
        // White ink restores ground: alpha 128 over coverage 255 leaves 127, while any other
        // colour gives 128 + 127 = 255.
        pixels::CompositeInk(*target_, coverage_, reach.left() + inked.left(), reach.top() + inked.top(), ink,
                             ColorToRGB(font_.Color()) == clWhite);
        pixels::ClearInk(sheet_, inked);
      }
    } else {
      QPainter painter(target_);
      layout.Draw(painter, x, y, s);
    }
  }
  Changed();
}

int TCanvas::TextWidth(const AnsiString& text) { return Layout().Width(ToQString(text)); }

int TCanvas::TextHeight(const AnsiString&) { return Layout().Height(); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!target_) return;
  if (bitmap.Transparent && bitmap.KeepsCoverage()) {
    pixels::BlendByCoverage(*target_, coverage_, x, y, bitmap.Image(), bitmap.Coverage());
  } else {
    std::optional<TColor> key;
    if (bitmap.Transparent) key = ColorToRGB(bitmap.TransparentColor);
    pixels::Blit(*target_, x, y, bitmap.Image(), key);
    if (coverage_) {
      // Must follow the blit, since it reads the target's new pixels; the rectangle ends up with
      // only 0 or 0xFF.
      pixels::CoverageFromKey(*target_, *coverage_, pixels::Clip(x, y, bitmap.Width(), bitmap.Height(), target_->rect()));
    }
  }
  Changed();
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  if (!target_ || target_->isNull()) return;
  const QRect dest = ToQRect(r);
  if (dest.isEmpty()) return;
  graphic.Draw(*target_, dest);
  if (coverage_) pixels::CoverageFromKey(*target_, *coverage_, dest);
  Changed();
}
