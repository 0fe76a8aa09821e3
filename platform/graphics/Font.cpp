/*
 * Converts a face name, size and style into a QFont. Only the pixel height is stored: SetSize
 * converts points at the resolution of that moment, and Size() converts back at the present one,
 * so a change of resolution alters the reported size but not the height.
 */
#include "platform/graphics/Font.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdint>
#include <string>

#include "platform/system/Application.h"
#include "platform/system/Exceptions.h"

namespace {

int PixelsPerInch() {
  // The fallback to 96 also keeps Size() from dividing by zero.
  const int ppi = Application ? Application->Screen().PixelsPerInch : 96;
  return ppi > 0 ? ppi : 96;
}

// Widened before negating, because the magnitude of the smallest int does not fit an int.
int64_t Magnitude(int v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

int CheckedPixelHeight(int64_t pixels, int requested) {
  if (pixels > TFont::MaxPixelHeight) {
    throw ERangeError(Format(u"Font size %s is out of range", {gbk::Utf8ToUtf16(std::to_string(requested))}));
  }
  return static_cast<int>(pixels);
}

// The first installed Simplified Chinese face, so that Han characters missing from the chosen
// face come from a Chinese font rather than from whatever the font system picks.
const QString& HanFallbackFamily() {
  // Looked up once and kept, even when no candidate is installed.
  static const QString family = [] {
    for (const char* candidate : {"WenQuanYi Zen Hei", "AR PL UMing CN", "Noto Sans CJK SC", "Noto Serif CJK SC"}) {
      if (QFontDatabase::hasFamily(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    }
    return QString();
  }();
  return family;
}

}  // namespace

void TFont::SetName(const AnsiString& name) {
  if (!name.empty()) name_ = name;
}

int TFont::Size() const {
  const int64_t ppi = PixelsPerInch();
  return static_cast<int>((static_cast<int64_t>(pixelHeight_) * 72 + ppi / 2) / ppi);
}

void TFont::SetSize(int points) {
  const int64_t ppi = PixelsPerInch();
  // Adding 36 rounds to nearest: 10 points at 96 ppi give 996 / 72 = 13 pixels, which Size() reads
  // back as 984 / 96 = 10. When the check throws, the old height stays.
  pixelHeight_ = CheckedPixelHeight((Magnitude(points) * ppi + 36) / 72, points);
}

void TFont::SetHeight(int pixels) { pixelHeight_ = CheckedPixelHeight(Magnitude(pixels), pixels); }

QFont TFont::ToQFont() const {
  const AnsiString plain = IsVertical() ? name_.substr(1) : name_;
  const WideString face16 = gbk::ToUtf16(plain);
  QString face = QString::fromUtf16(face16.data(), static_cast<qsizetype>(face16.size()));
  // Compared after the "@" is removed, so "@Default" resolves too.
  if (face == QLatin1String("Default")) face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

  QFont font;
  QStringList families{face};
  const QString& han = HanFallbackFamily();
  if (!han.isEmpty() && han != face) families << han;
  font.setFamilies(families);
  font.setPixelSize(EffectivePixelHeight());
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setBold(style_.Bold);
  font.setItalic(style_.Italic);
  font.setUnderline(style_.Underline);
  font.setStrikeOut(style_.StrikeOut);
  return font;
}
