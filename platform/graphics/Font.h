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
  // Face name as GBK text; setting an empty name leaves the face unchanged.
  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& name);
  // Size in points: pixel height = round(size x ppi / 72); read back from the pixel height.
  // Size 0 asks for the font system's default height.
  int Size() const;
  void SetSize(int points);
  int Height() const { return pixelHeight_; }  // character height in pixels
  void SetHeight(int pixels);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles s) { style_ = s; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

  bool IsVertical() const { return !name_.empty() && name_[0] == '@'; }
  // For the platform layer: the Qt font (without the "@"; Han fallback to a Chinese face).
  QFont ToQFont() const;

 private:
  AnsiString name_ = "Default";
  int pixelHeight_ = 0;
  TFontStyles style_;
  TColor color_ = clWindowText;
};
