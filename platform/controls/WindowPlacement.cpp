/*
 * Fits requested window bounds to the available screens. ScreenRoom collects the limits from Qt;
 * FitWindowToScreens clamps the size, keeps the position if a single screen shows enough of the
 * window in both directions, and otherwise moves it onto the first screen. Sums run in 64 bits
 * because a position plus a size can pass the range of int.
 */
#include "platform/controls/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// The part of [start, start + length) that lies within [from, from + span), in 64 bits.
int64_t Overlap(int64_t start, int64_t length, int64_t from, int64_t span) {
  return std::max<int64_t>(0, std::min(start + length, from + span) - std::max(start, from));
}

// Qt's own limit of a widget's size.
constexpr int kLargestWidget = (1 << 24) - 1;

// With lo above hi the result is lo, a case std::clamp leaves undefined, so a range turned empty
// by a small screen still gives an answer.
int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

QRect FitWindowToScreens(int left, int top, int width, int height, const WindowRoom& room) {
  const int64_t maxW = std::max(room.maximum.width(), room.minimum.width());
  const int64_t maxH = std::max(room.maximum.height(), room.minimum.height());
  const int64_t w = Clamp(width, room.minimum.width(), maxW);
  const int64_t h = Clamp(height, room.minimum.height(), maxH);
  if (room.screens.empty()) return QRect(left, top, static_cast<int>(w), static_cast<int>(h));
  const int64_t needW = std::min<int64_t>(w, kWindowPartOnScreen), needH = std::min<int64_t>(h, kWindowPartOnScreen);
  for (const QRect& s : room.screens) {
    if (Overlap(left, w, s.x(), s.width()) >= needW && Overlap(top, h, s.y(), s.height()) >= needH) {
      return QRect(left, top, static_cast<int>(w), static_cast<int>(h));
    }
  }
  // Off every screen: brought onto the primary one, with its top edge (the title bar) on it.
  const QRect& s = room.screens.front();
  // On a 1920 wide screen at 0, an 800 wide window may start anywhere from -736 to 1856, so a left
  // of 5000 becomes 1856.
  const int64_t l = Clamp(left, int64_t{s.x()} - w + needW, int64_t{s.x()} + s.width() - needW);
  const int64_t t = Clamp(top, s.y(), std::max<int64_t>(s.y(), int64_t{s.y()} + s.height() - needH));
  return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h));
}

WindowRoom ScreenRoom(QSize minimum) {
  WindowRoom room;
  room.minimum = minimum;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) {
    room.maximum = QSize(kLargestWidget, kLargestWidget);
    return room;
  }
  room.maximum = primary->virtualSize();
  room.screens.push_back(primary->geometry());
  for (QScreen* s : primary->virtualSiblings()) {
    // The siblings include the primary screen itself, which is already in the list.
    if (s != primary) room.screens.push_back(s->geometry());
  }
  return room;
}
