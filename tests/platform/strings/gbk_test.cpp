/*
 * Converts short literals between UTF-16, UTF-8 and GBK bytes and checks round trips, exact bytes,
 * lengths and the '?' that stands in for what cannot be converted.
 */
#include <gtest/gtest.h>

#include "platform/strings/Gbk.h"

TEST(Gbk, RoundTripsChineseAndAscii) {
  WideString text = u"春眠不觉晓, abc";
  AnsiString bytes = gbk::FromUtf16(text);
  // Five Chinese characters take two bytes each and the ASCII tail ", abc" takes five, 15 in all.
  EXPECT_EQ(bytes.size(), 5u * 2 + 5);
  EXPECT_EQ(gbk::ToUtf16(bytes), text);
}

TEST(Gbk, SongTiIsStoredAsItsCodePageBytes) {
  EXPECT_EQ(gbk::FromUtf16(u"宋体"), std::string("\xCB\xCE\xCC\xE5"));
}

TEST(Gbk, UnmappableUnitsBecomeQuestionMarks) {
  // A Korean syllable and an emoji (a surrogate pair) are outside GBK.
  EXPECT_EQ(gbk::FromUtf16(u"a\uAC00b"), "a?b");
  // Replacement works per UTF-16 unit, so the surrogate pair gives two question marks.
  EXPECT_EQ(gbk::FromUtf16(u"x\U0001F600y"), "x??y");
}

TEST(Gbk, CutDoubleByteCharacterDecodesLeniently) {
  AnsiString bytes = gbk::FromUtf16(u"春");
  // Leaves a lead byte without its trail byte, which must decode to one '?' instead of failing.
  bytes.pop_back();
  EXPECT_EQ(gbk::ToUtf16("ab" + bytes), u"ab?");
}

TEST(Gbk, Utf8Conversions) {
  EXPECT_EQ(gbk::Utf8ToUtf16("不详"), u"不详");
  EXPECT_EQ(gbk::Utf16ToUtf8(u"不详\U0001F600"), "不详\xF0\x9F\x98\x80");
  EXPECT_EQ(gbk::ToUtf8(gbk::FromUtf8("唐诗")), "唐诗");
}

TEST(Gbk, ByteLengthOfOneUnit) {
  // U+AC00 counts as one byte because it is written as '?'.
  const struct {
    char16_t unit;
    int bytes;
  } cases[] = {{u'a', 1}, {u'\0', 1}, {u'\u20AC', 1}, {u'\u6625', 2}, {u'\uFF0C', 2}, {u'\u00E9', 2}, {u'\uAC00', 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(gbk::ByteLength(c.unit), c.bytes) << static_cast<int>(c.unit);
    EXPECT_EQ(gbk::FromUtf16(std::u16string(1, c.unit)).size(), static_cast<size_t>(c.bytes)) << static_cast<int>(c.unit);
  }
}
