#pragma once
// A control's bounds as one comparable, printable value.
#include <ostream>

#include "platform/controls/Control.h"

struct Bounds {
  int l, t, w, h;
  bool operator==(const Bounds&) const = default;
};
inline Bounds Of(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
inline void PrintTo(const Bounds& b, std::ostream* os) { *os << b.l << "," << b.t << " " << b.w << "x" << b.h; }
