#pragma once
// Where a top-level window's bounds meet the window system. The bounds a program sets may be
// anything an int holds; the window itself gets a size between the smallest usable window and
// the virtual desktop, and a place that leaves part of it on a screen, as a desktop window
// manager keeps them. Bounds that already fit are kept exactly.
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

struct WindowRoom {
  QSize minimum;               // the smallest usable window
  QSize maximum;               // the virtual desktop
  std::vector<QRect> screens;  // the screens' areas; the first one is the primary screen
};

// How much of the window, in each direction, stays on a screen (the whole window when smaller).
constexpr int kWindowPartOnScreen = 64;

QRect FitWindowToScreens(int left, int top, int width, int height, const WindowRoom& room);

// The room the screens of this session give a window whose smallest usable size is `minimum`.
WindowRoom ScreenRoom(QSize minimum);
