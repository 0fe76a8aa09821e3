#pragma once
// Products and quotients of whole numbers with the preview scale and the picture zoom. They are
// formed with a 64-bit significand, left to right, and only the result is truncated toward
// zero; rounding an intermediate value to double gives other results next to whole numbers
// (20 x 0.35 is 6, not 7).
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/system/Exceptions.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the scaled arithmetic needs the x87 extended format");

namespace scaled {

inline int32_t TruncChecked(long double v) {
  if (!(v > -2147483649.0L && v < 2147483648.0L)) {
    throw ERangeError(u"A computed size or position is out of range");
  }
  return static_cast<int32_t>(v);  // conversion truncates toward zero
}

// n x a, truncated.
inline int32_t Mul(int64_t n, double a) {
  return TruncChecked(static_cast<long double>(n) * static_cast<long double>(a));
}

// n x a x b, left to right, truncated.
inline int32_t Mul(int64_t n, double a, double b) {
  long double v = static_cast<long double>(n) * static_cast<long double>(a);
  v = v * static_cast<long double>(b);
  return TruncChecked(v);
}

// n / d, truncated. A zero or non-finite divisor fails like a value out of range.
inline int32_t Div(int64_t n, double d) {
  return TruncChecked(static_cast<long double>(n) / static_cast<long double>(d));
}

// a / b formed with a 64-bit significand and stored as a double.
inline double Quotient(int64_t a, int64_t b) {
  return static_cast<double>(static_cast<long double>(a) / static_cast<long double>(b));
}

}  // namespace scaled
