#pragma once
// A drawing surface over a QImage: brush, font, fills, text output with the text's top-left
// corner, text measures, and drawing of bitmaps and pictures.
#include <QImage>

#include <functional>
#include <memory>

#include "platform/graphics/Font.h"
#include "platform/system/Geometry.h"

class TBitmap;
class TGraphic;
class TextLayout;

enum class TBrushStyle { Solid, Clear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

class TCanvas {
 public:
  explicit TCanvas(QImage* target);  // the image must outlive the canvas
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TRect ClipRect() const;             // the whole target
  void FillRect(const TRect& r);      // with the brush colour (nothing with a clear brush)
  // The text (GBK) with its top-left corner at (x, y), the glyphs in the font's colour; with a
  // solid brush its background (TextWidth x TextHeight) is filled with the brush colour first.
  void TextOut(int x, int y, const AnsiString& text);
  int TextWidth(const AnsiString& text);   // the horizontal advance
  int TextHeight(const AnsiString& text);  // ascent + descent of the font, also for ""
  // Draws a bitmap at its own size; honours its transparent colour when switched on.
  void Draw(int x, int y, const TBitmap& bitmap);
  // Draws a picture into a rectangle by its kind's rule (stretched; icons at their own size).
  void StretchDraw(const TRect& r, const TGraphic& graphic);

  QImage* Target() const { return target_; }  // platform layer only
  // Platform layer only: the target's coverage plane (PixelOps.h), kept in step by every drawing
  // operation from now on; it must outlive the canvas and have the target's size. Fills with
  // exact white lay the white ground again; text is drawn as ink blended by its coverage.
  void AttachCoverage(QImage* coverage) { coverage_ = coverage; }
  // Runs after every drawing operation (the image control repaints through it).
  std::function<void()> OnChange;

 private:
  const TextLayout& Layout();  // the layout of the current font, rebuilt when the font changes
  void Changed();

  void FillWithBrush(const QRect& r);

  QImage* target_;
  QImage* coverage_ = nullptr;
  TFont font_;
  TBrush brush_;
  std::unique_ptr<TextLayout> layout_;
  QImage sheet_;  // transparent ground for text over a coverage plane; clear between texts
};
