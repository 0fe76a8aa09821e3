/*
 * Reads whole numbers from text with one parser, TryStrToInt, which reports failure as an empty
 * result; the other two turn that into an exception or the caller's default.
 */
#include "platform/system/WholeNumber.h"

#include "platform/system/Exceptions.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> TryStrToInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return std::nullopt;

  bool hex = false;
  if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
    hex = true;
    ++i;
  } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  if (hex) {
    if (i == s.size()) return std::nullopt;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
      int d = HexValue(s[i]);
      if (d < 0) return std::nullopt;
      v = v << 4 | static_cast<uint64_t>(d);
      // Tested after every digit, so the 64-bit value cannot overflow however long the text, and
      // leading zeros do no harm.
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    // Taken as a bit pattern: "$FFFFFFFF" gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }

  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Lets 2147483648 through because "-2147483648" is valid; the range test below refuses it
    // without the minus sign.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t StrToInt(std::string_view text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw EConvertError(Format(u"'%s' is not a valid integer value", {gbk::ToUtf16(text)}));
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
  return TryStrToInt(text).value_or(fallback);
}
