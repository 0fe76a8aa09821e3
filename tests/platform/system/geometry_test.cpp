// The rounding by which rectangles and sizes are scaled.
#include <gtest/gtest.h>

#include "platform/system/Geometry.h"

namespace {

// Negative halves show the direction: -2.5 must give -3, where rounding halves upward would give
// -2. In the last case the product 2147483647 * 2 exceeds 32 bits although the result fits, so the
// intermediate value has to be wider than int.
TEST(MulDivRound, NearestWithHalvesAwayFromZero) {
  struct Case {
    int v, m, d, want;
  };
  for (Case c : {Case{10, 1280, 1024, 13},   // 12.5
                 Case{-2, 1280, 1024, -3},   // -2.5
                 Case{6, 1280, 1024, 8},     // 7.5
                 Case{11, 800, 1024, 9},     // 8.59375
                 Case{-11, 800, 1024, -9},   // -8.59375
                 Case{2, 800, 1024, 2},      // 1.5625
                 Case{-1, 3, 2, -2},         // -1.5
                 Case{1, 1, 3, 0},           // 0.333
                 Case{7, 1024, 1024, 7},
                 Case{2147483647, 2, 2, 2147483647}}) {
    EXPECT_EQ(MulDivRound(c.v, c.m, c.d), c.want) << c.v << " * " << c.m << " / " << c.d;
  }
}

}  // namespace
