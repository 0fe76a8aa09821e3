#pragma once
// A colour value: 0x00BBGGRR for a plain colour, 0x80000000 + n for system colour n, resolved
// only when drawn.
#include <cstdint>

#include <QColor>

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSystemBase = 0x80000000u;
constexpr TColor clBackground = clSystemBase + 1;   // the desktop colour
constexpr TColor clWindow = clSystemBase + 5;
constexpr TColor clWindowText = clSystemBase + 8;
constexpr TColor clHighlight = clSystemBase + 13;
constexpr TColor clHighlightText = clSystemBase + 14;
constexpr TColor clBtnFace = clSystemBase + 15;
constexpr TColor clBtnText = clSystemBase + 18;

inline bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemBase; }

// The RGB value (0x00BBGGRR) a colour has now: a plain colour as it is (its top byte dropped);
// a system colour from the application's palette where Qt has a matching role, otherwise a fixed
// customary value; an unknown system colour index gives black.
TColor ColorToRGB(TColor c);

// For the platform layer: the Qt colour of a value (resolving system colours).
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
