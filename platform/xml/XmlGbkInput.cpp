#include "platform/xml/XmlGbkInput.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/strings/Gbk.h"

namespace {

constexpr char16_t kNoCharacter = 0xFFFF;  // never the result of a GBK character

// The character of every single byte and every lead-trail pair, as the system decodes them.
class DecodeTable {
 public:
  static const DecodeTable& Get() {
    static const DecodeTable table;
    return table;
  }
  char16_t Single(unsigned char b) const { return single_[b]; }
  char16_t Pair(unsigned char lead, unsigned char trail) const { return pair_[lead << 8 | trail]; }

 private:
  DecodeTable() : single_(0x100, kNoCharacter), pair_(0x10000, kNoCharacter) {
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("GBK converter not available");
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    // One character from exactly these bytes, or none.
    auto decode = [&](const char* bytes, size_t n) -> char16_t {
      char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = n, ol = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof out - ol != 2)
        return kNoCharacter;
      return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
    };
    for (unsigned b = 0; b < 0x100; ++b) {
      const char c = static_cast<char>(b);
      if (!gbk::IsLeadByte(static_cast<unsigned char>(b))) single_[b] = decode(&c, 1);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        pair_[lead << 8 | trail] = decode(bytes, 2);
      }
  }
  std::vector<char16_t> single_, pair_;
};

// GBK to UTF-8 as the parser asks for it: as much as fits, a lead byte at the end of the input
// left for the next call; -2 at the first byte sequence that is no GBK character.
int GbkToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const DecodeTable& table = DecodeTable::Get();
  unsigned char* o = out;
  unsigned char* const oend = out + *outlen;
  const unsigned char* i = in;
  const unsigned char* const iend = in + *inlen;
  int result = 0;
  while (i < iend) {
    const unsigned char b = *i;
    if (b < 0x80 && table.Single(b) == b) {
      if (o == oend) break;
      *o++ = b;
      ++i;
      continue;
    }
    const bool lead = gbk::IsLeadByte(b);
    if (lead && iend - i < 2) break;
    const char16_t u = lead ? table.Pair(b, i[1]) : table.Single(b);
    if (u == kNoCharacter) {
      result = -2;
      break;
    }
    const int n = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    if (oend - o < n) break;
    if (n == 1) {
      *o++ = static_cast<unsigned char>(u);
    } else if (n == 2) {
      *o++ = static_cast<unsigned char>(0xC0 | u >> 6);
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      *o++ = static_cast<unsigned char>(0xE0 | u >> 12);
      *o++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
    i += lead ? 2 : 1;
  }
  *outlen = static_cast<int>(o - out);
  *inlen = static_cast<int>(i - in);
  return result < 0 ? result : *outlen;
}

}  // namespace

xmlCharEncodingHandlerPtr GbkInputHandler() {
  DecodeTable::Get();  // built before the parser runs: a failure here is no parse error
  static char name[] = "GBK";
  static xmlCharEncodingHandler handler = [] {
    xmlCharEncodingHandler h{};
    h.name = name;
    h.input = GbkToUtf8;
    return h;
  }();
  return &handler;
}
