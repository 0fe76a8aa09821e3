// Bounds set from anywhere become a window the window system can show.
#include <gtest/gtest.h>

#include <climits>

#include "platform/controls/WindowPlacement.h"

namespace {

TEST(WindowPlacement, SizeBetweenTheSmallestWindowAndTheDesktopAndPartOfItOnAScreen) {
  // A primary screen and a second one to its right.
  const WindowRoom room{QSize(120, 50), QSize(3200, 1080), {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}};
  struct Case {
    int l, t, w, h;
    QRect real;
  } cases[] = {
      {30, 30, 800, 600, QRect(30, 30, 800, 600)},         // fits: kept exactly
      {2000, 100, 800, 600, QRect(2000, 100, 800, 600)},   // on the second screen
      {-700, -500, 800, 600, QRect(-700, -500, 800, 600)}, // a corner still on the screen
      {30, 30, 0, 0, QRect(30, 30, 120, 50)},
      {30, 30, -5, -7, QRect(30, 30, 120, 50)},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, QRect(-56, 0, 120, 50)},
      {0, 0, INT_MAX, INT_MAX, QRect(0, 0, 3200, 1080)},
      {30, 30, 100000, 100000, QRect(30, 30, 3200, 1080)},
      {5000, 100, 800, 600, QRect(1856, 100, 800, 600)},   // beyond the right edge
      {INT_MAX, INT_MAX, 800, 600, QRect(1856, 1016, 800, 600)},
      {100, 1200, 800, 600, QRect(100, 1016, 800, 600)},   // below the bottom edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.l) + " " + std::to_string(c.t) + " " + std::to_string(c.w) + " " + std::to_string(c.h));
    EXPECT_EQ(FitWindowToScreens(c.l, c.t, c.w, c.h, room), c.real);
  }
}

}  // namespace
