#pragma once
// A font as the program sees it: face name (possibly "@" + face for the vertical form), size in
// points at the screen's logical resolution, style and colour.
#include <QFont>

#include "platform/graphics/Color.h"
#include "platform/strings/Gbk.h"

struct TFontStyles {
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  bool operator==(const TFontStyles&) const = default;
};

class TFont {
 public:
  // The pixel height used while the height is 0 (size 0: the font system's default height).
  static constexpr int DefaultPixelHeight = 16;
  // The largest character height accepted, in pixels; a larger size fails with ERangeError.
  static constexpr int MaxPixelHeight = 4096;

  // Face name as GBK text; setting an empty name leaves the face unchanged. "Default" stands for
  // the desktop's default family; a leading "@" asks for the vertical form and stays in Name().
  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& name);
  // Size in points: pixel height = round(size x ppi / 72); read back as round(height x 72 / ppi),
  // ppi being the screen's logical pixels per inch. Size 0 asks for the default height (and
  // reads back as 0). A negative size is taken by its magnitude.
  int Size() const;
  void SetSize(int points);
  int Height() const { return pixelHeight_; }  // character height in pixels, 0 for the default
  void SetHeight(int pixels);                  // a negative height is taken by its magnitude
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles s) { style_ = s; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

  bool IsVertical() const { return !name_.empty() && name_[0] == '@'; }
  // The pixel height text is drawn with: Height(), or DefaultPixelHeight when that is 0.
  int EffectivePixelHeight() const { return pixelHeight_ > 0 ? pixelHeight_ : DefaultPixelHeight; }
  // For the platform layer: the Qt font (without the "@"; Han fallback to a Chinese face), sized
  // in pixels, without kerning, fully hinted so that advances are whole pixels.
  QFont ToQFont() const;

  bool operator==(const TFont&) const = default;

 private:
  AnsiString name_ = "Default";
  int pixelHeight_ = 0;
  TFontStyles style_;
  TColor color_ = clWindowText;
};
