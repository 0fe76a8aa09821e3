#include "platform/system/Geometry.h"

#include <cstdint>
#include <cstdlib>

int MulDivRound(int v, int m, int d) {
  if (d == 0) return v;
  int64_t n = static_cast<int64_t>(v) * m;
  int64_t q = n / d, r = n % d;
  // Halves and more of the divisor go away from zero.
  if (2 * std::llabs(r) >= std::llabs(static_cast<int64_t>(d))) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return static_cast<int>(q);
}
