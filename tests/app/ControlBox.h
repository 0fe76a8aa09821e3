/*
 * Lets a test compare all four bounds of a control in one assertion and print them, for example as
 * "(131, 210, 75 x 25)".
 */
#pragma once
// A control's bounds as one comparable, printable value.
#include <ostream>

#include "platform/controls/Control.h"

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

inline Box BoxOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
