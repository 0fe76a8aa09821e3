#include "platform/xml/XmlGbkInput.h"

#include <iconv.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/strings/Gbk.h"

namespace {

// The character of every single byte and every lead-trail pair, as the system decodes them,
// kept as its UTF-8 bytes (low byte first) with their number in the top byte; 0 for none.
class DecodeTable {
 public:
  static const DecodeTable& Get() {
    static const DecodeTable table;
    return table;
  }
  std::uint32_t Single(unsigned char b) const { return single_[b]; }
  std::uint32_t Pair(unsigned char lead, unsigned char trail) const { return pair_[lead << 8 | trail]; }
  const std::uint32_t* Pairs() const { return pair_.data(); }  // by lead << 8 | trail
  const std::uint32_t* Singles() const { return single_.data(); }
  // Bytes below 0x80 stand for themselves.
  bool AsciiIsItself() const { return asciiIsItself_; }

 private:
  DecodeTable() : single_(0x100, 0), pair_(0x10000, 0) {
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("GBK converter not available");
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    // One character from exactly these bytes, as UTF-8 with its length; 0 when none.
    auto decode = [&](const char* bytes, size_t n) -> std::uint32_t {
      char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = n, ol = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof out - ol != 2) return 0;
      const unsigned u = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8;
      if (u >= 0xD800 && u <= 0xDFFF) return 0;  // no character on its own
      if (u < 0x80) return 1u << 24 | u;
      if (u < 0x800) return 2u << 24 | (0x80 | (u & 0x3F)) << 8 | (0xC0 | u >> 6);
      return 3u << 24 | (0x80 | (u & 0x3F)) << 16 | (0x80 | (u >> 6 & 0x3F)) << 8 | (0xE0 | u >> 12);
    };
    asciiIsItself_ = true;
    for (unsigned b = 0; b < 0x100; ++b) {
      const char c = static_cast<char>(b);
      if (!gbk::IsLeadByte(static_cast<unsigned char>(b))) single_[b] = decode(&c, 1);
      if (b < 0x80 && single_[b] != (1u << 24 | b)) asciiIsItself_ = false;
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        pair_[lead << 8 | trail] = decode(bytes, 2);
      }
  }
  std::vector<std::uint32_t> single_, pair_;
  bool asciiIsItself_ = false;
};

static_assert(std::endian::native == std::endian::little, "a table entry is copied out as bytes, low byte first");

// GBK to UTF-8 as the parser asks for it: as much as fits, a lead byte at the end of the input
// left for the next call; -2 at the first byte sequence that is no GBK character.
int GbkToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const DecodeTable& table = DecodeTable::Get();
  const bool ascii = table.AsciiIsItself();
  unsigned char* o = out;
  unsigned char* const oend = out + *outlen;
  const unsigned char* i = in;
  const unsigned char* const iend = in + *inlen;
  int result = 0;
  // One character: false when it does not fit (or is cut off) and the call ends before it.
  auto step = [&]() -> bool {
    const unsigned char b = *i;
    if (b < 0x80 && ascii) {
      if (o == oend) return false;
      *o++ = b;
      ++i;
      return true;
    }
    const bool lead = gbk::IsLeadByte(b);
    if (lead && iend - i < 2) return false;
    const std::uint32_t utf8 = lead ? table.Pair(b, i[1]) : table.Single(b);
    if (utf8 == 0) {
      result = -2;
      return false;
    }
    const std::ptrdiff_t n = utf8 >> 24;
    if (oend - o < n) return false;
    if (oend - o >= 4) {
      std::memcpy(o, &utf8, 4);  // the character's bytes first; the one after is overwritten later
    } else {
      for (std::ptrdiff_t k = 0; k < n; ++k) o[k] = static_cast<unsigned char>(utf8 >> (8 * k));
    }
    o += n;
    i += lead ? 2 : 1;
    return true;
  };
  // While two input bytes and four output bytes are left every character fits: no bound checks.
  // The tables are held in locals: the byte stores could alias anything else.
  if (ascii) {
    const std::uint32_t* const pairs = table.Pairs();
    const std::uint32_t* const singles = table.Singles();
    while (iend - i >= 2 && oend - o >= 4) {
      const unsigned char b = *i;
      if (b < 0x80) {
        *o++ = b;
        ++i;
        continue;
      }
      const bool lead = gbk::IsLeadByte(b);
      const std::uint32_t utf8 = lead ? pairs[b << 8 | i[1]] : singles[b];
      if (utf8 == 0) break;  // the careful loop below reports it
      std::memcpy(o, &utf8, 4);
      o += utf8 >> 24;
      i += lead ? 2 : 1;
    }
  }
  while (i < iend && step()) {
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
