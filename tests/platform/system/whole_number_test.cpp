/*
 * Checks which texts convert to a 32-bit integer, which are refused, and how the three entry
 * points report a refusal: TryStrToInt with an empty optional, StrToInt with EConvertError,
 * StrToIntDef with the given default.
 */
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/system/WholeNumber.h"

TEST(WholeNumber, AcceptedTexts) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading spaces are skipped, and "$", "x" and "0x" introduce hexadecimal. Hexadecimal may fill
  // all 32 bits and wraps, so $FFFFFFFF is -1. A leading zero does not mean octal: "0800" is 800.
  const Case cases[] = {
      {" 800", 800},      {"$320", 800},         {"0x1F", 31},          {"x1f", 31},
      {"X1F", 31},        {"0X1f", 31},          {"0800", 800},         {"-999", -999},
      {"+12", 12},        {"   7", 7},           {"0", 0},              {"$FFFFFFFF", -1},
      {"$20", 32},        {"0x20", 32},          {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},                {"$80000001", static_cast<int32_t>(0x80000001u)},
  };
  for (const auto& c : cases) {
    auto v = TryStrToInt(c.text);
    // Has to stop the test here, since reading an empty optional below is undefined.
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(WholeNumber, RejectedTexts) {
  // Trailing spaces, tabs and a sign combined with a hexadecimal prefix are refused. Decimal
  // 4294967295 is too large, although the same bits are accepted as $FFFFFFFF.
  const char* cases[] = {"800 ", "12a", "+$10", "-$10", "", "$", "0x", "\t8", "40px", "true",
                         "4294967295", "2147483648", "-2147483649", "$100000000", "-", "+", " ", "1 2",
                         "0x-1"};
  for (const char* c : cases) EXPECT_FALSE(TryStrToInt(c).has_value()) << '"' << c << '"';
}

TEST(WholeNumber, StrToIntFailsWithTheConversionMessage) {
  try {
    StrToInt("");
    FAIL() << "no failure";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'' is not a valid integer value");
  }
  try {
    StrToInt("12a");
    FAIL() << "no failure";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12a' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("x", 30), 30);
}
