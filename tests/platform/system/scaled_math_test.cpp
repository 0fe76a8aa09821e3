/*
 * Pins down integer scaling that multiplies or divides at extended precision and then cuts off the
 * fraction, where the last bits of a factor decide the result. Quotient supplies factors as
 * doubles, which Mul and Div then use.
 */
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/system/ScaledMath.h"

// These values differ from plain double arithmetic; valgrind emulates x87 at double precision,
// so this test gives other results under it.
TEST(ScaledMath, SixtyFourBitSignificandVectors) {
  // The double nearest 0.35 lies just below it, so the product is just under 7 and truncates to 6;
  // rounded to double it would be 7.
  EXPECT_EQ(scaled::Mul(20, 0.35), 6);
  EXPECT_EQ(scaled::Mul(1000, 0.3), 299);
  EXPECT_EQ(scaled::Mul(800, 0.6), 479);
  EXPECT_EQ(scaled::Mul(8, 0.1), 0);
  EXPECT_EQ(scaled::Mul(5, 0.15), 0);
  const double d = scaled::Quotient(397, 768);
  EXPECT_EQ(scaled::Div(397, d), 767);
  EXPECT_EQ(scaled::Div(10, d), 19);
  EXPECT_EQ(scaled::Mul(800, 0.5, 0.3), 119);
  EXPECT_EQ(scaled::Mul(600, 0.5, 0.3), 89);
}

TEST(ScaledMath, TruncatesTowardZero) {
  // -3.33 becomes -3, where rounding down would give -4.
  EXPECT_EQ(scaled::Div(-1, 0.3), -3);
  EXPECT_EQ(scaled::Mul(-7, 0.5), -3);
}

TEST(ScaledMath, FitScaleIsStoredAsDouble) {
  const double s = scaled::Quotient(360, 600);
  EXPECT_EQ(s, 0.6);
  EXPECT_EQ(scaled::Mul(800, s), 479);
}

TEST(ScaledMath, OutOfRangeFailsClearly) {
  EXPECT_THROW(scaled::Div(10, 0.0), ERangeError);
  // The product 2e12 does not fit an int.
  EXPECT_THROW(scaled::Mul(2000000000, 1000.0), ERangeError);
  EXPECT_THROW(scaled::Mul(1, std::numeric_limits<double>::quiet_NaN()), ERangeError);
}
