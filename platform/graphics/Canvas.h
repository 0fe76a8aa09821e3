#pragma once
// A drawing surface over a QImage: brush, font, fills, text output with the text's top-left
// corner, text measures, and drawing of bitmaps and pictures.
#include <QImage>

#include "platform/controls/Control.h"  // TRect
#include "platform/graphics/Font.h"

class TBitmap;
class TGraphic;

enum class TBrushStyle { Solid, Clear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

class TCanvas {
 public:
  explicit TCanvas(QImage* target);  // the image must outlive the canvas
  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TRect ClipRect() const;             // the whole target
  void FillRect(const TRect& r);      // with the brush colour (nothing with a clear brush)
  void TextOut(int x, int y, const AnsiString& text);
  int TextWidth(const AnsiString& text);
  int TextHeight(const AnsiString& text);
  // Draws a bitmap at its own size; honours its transparent colour when switched on.
  void Draw(int x, int y, const TBitmap& bitmap);
  // Draws a picture into a rectangle by its kind's rule (stretched; icons at their own size).
  void StretchDraw(const TRect& r, const TGraphic& graphic);

  QImage* Target() const { return target_; }  // platform layer only

 private:
  QImage* target_;
  TFont font_;
  TBrush brush_;
};
