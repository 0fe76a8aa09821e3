#include "platform/graphics/Color.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace {

constexpr TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// One system colour: a fixed value, and the palette role that gives its present value when the
// desktop has a palette.
struct SystemColor {
  TColor fixed;
  std::optional<QPalette::ColorRole> role;
};

// System colour indices 0 .. 30 in their customary order.
constexpr std::array<SystemColor, 31> kSystemColors{{
    {Rgb(200, 200, 200), std::nullopt},             // 0 scroll bar
    {Rgb(74, 110, 140), std::nullopt},              // 1 desktop background
    {Rgb(10, 36, 106), std::nullopt},               // 2 active caption
    {Rgb(128, 128, 128), std::nullopt},             // 3 inactive caption
    {Rgb(240, 240, 240), QPalette::Window},         // 4 menu
    {Rgb(255, 255, 255), QPalette::Base},           // 5 window
    {Rgb(100, 100, 100), std::nullopt},             // 6 window frame
    {Rgb(0, 0, 0), QPalette::WindowText},           // 7 menu text
    {Rgb(0, 0, 0), QPalette::WindowText},           // 8 window text
    {Rgb(255, 255, 255), std::nullopt},             // 9 caption text
    {Rgb(212, 208, 200), std::nullopt},             // 10 active border
    {Rgb(212, 208, 200), std::nullopt},             // 11 inactive border
    {Rgb(171, 171, 171), std::nullopt},             // 12 application work space
    {Rgb(48, 140, 198), QPalette::Highlight},       // 13 highlight
    {Rgb(255, 255, 255), QPalette::HighlightedText},// 14 highlighted text
    {Rgb(240, 240, 240), QPalette::Button},         // 15 button face
    {Rgb(160, 160, 160), QPalette::Dark},           // 16 button shadow
    {Rgb(128, 128, 128), QPalette::PlaceholderText},// 17 grey text
    {Rgb(0, 0, 0), QPalette::ButtonText},           // 18 button text
    {Rgb(212, 208, 200), std::nullopt},             // 19 inactive caption text
    {Rgb(255, 255, 255), QPalette::Light},          // 20 button highlight
    {Rgb(105, 105, 105), QPalette::Shadow},         // 21 dark 3-D shadow
    {Rgb(227, 227, 227), QPalette::Midlight},       // 22 3-D light
    {Rgb(0, 0, 0), QPalette::ToolTipText},          // 23 info text
    {Rgb(255, 255, 225), QPalette::ToolTipBase},    // 24 info background
    {Rgb(0, 0, 0), std::nullopt},                   // 25 unused
    {Rgb(0, 102, 204), QPalette::Link},             // 26 hot-tracked item
    {Rgb(166, 202, 240), std::nullopt},             // 27 active caption gradient
    {Rgb(192, 192, 192), std::nullopt},             // 28 inactive caption gradient
    {Rgb(48, 140, 198), QPalette::Highlight},       // 29 menu highlight
    {Rgb(240, 240, 240), QPalette::Window},         // 30 menu bar
}};

}  // namespace

TColor ColorToRGB(TColor c) {
  if (!IsSystemColor(c)) return c & 0x00FFFFFFu;
  const uint32_t index = c - clSystemBase;
  if (index >= kSystemColors.size()) return clBlack;
  const SystemColor& entry = kSystemColors[index];
  if (entry.role && qGuiApp) return FromQColor(QGuiApplication::palette().color(QPalette::Active, *entry.role));
  return entry.fixed;
}

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }
