/*
 * Converts text between GBK, UTF-16 and UTF-8. The GBK directions look characters up in two tables
 * filled through iconv on first use, while the UTF-8 directions work by bit arithmetic and need no
 * table. Callers going between GBK and UTF-8 pass through UTF-16. Malformed or unmappable input
 * raises no error: it turns into "?" on the GBK side and U+FFFD on the UTF-8 side.
 */
#include "platform/strings/Gbk.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gbk {
namespace {

// Both directions are tables built once from glibc's GBK converter, so that conversion in the
// hot paths (tree labels for every poem) costs a lookup per character.
struct Tables {
  std::vector<char16_t> encode;  // UTF-16 unit -> GBK code (0 = none); single bytes stored as < 0x100
  std::vector<char16_t> decode;  // (lead << 8 | trail) -> UTF-16 unit (0 = none)
  // Offers every UTF-16 unit to iconv one at a time and records each answer in both directions;
  // whatever iconv rejects keeps the 0 that means "none".
  Tables() : encode(0x10000, 0), decode(0x10000, 0) {
    iconv_t cd = iconv_open("GBK", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("GBK converter not available");
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    for (unsigned u = 1; u < 0x10000; ++u) {
      // A lone surrogate is no character, so its entry stays 0 and each half of a pair encodes as
      // "?".
      if (u >= 0xD800 && u <= 0xDFFF) continue;
      char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = 2, ol = sizeof out;
      // Puts the converter back in its initial state, so that a unit rejected earlier cannot
      // affect this one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) continue;
      size_t n = sizeof out - ol;
      if (n == 1) {
        encode[u] = static_cast<unsigned char>(out[0]);
        decode[static_cast<unsigned char>(out[0])] = static_cast<char16_t>(u);
      } else if (n == 2) {
        // Lead byte in the high half: U+4E2D encodes as D6 D0 and is filed under 0xD6D0.
        unsigned code = static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
        encode[u] = static_cast<char16_t>(code);
        // When several units encode to the same pair, the lowest one is kept for decoding.
        if (decode[code] == 0) decode[code] = static_cast<char16_t>(u);
      }
    }
  }
};

const Tables& tables() {
  // Built on the first call, once even with several threads; if the constructor throws, the next
  // call tries again.
  static const Tables t;
  return t;
}

}  // namespace

// Must agree with what FromUtf16 writes for the same unit.
int ByteLength(char16_t unit) {
  if (unit < 0x80) return 1;
  return tables().encode[unit] < 0x100 ? 1 : 2;  // 0 (none) becomes the single "?"
}

AnsiString FromUtf16(std::u16string_view text) {
  const auto& enc = tables().encode;
  AnsiString out(text.size() * 2, '\0');  // at most two bytes a unit; cut to size below
  char* p = out.data();
  for (char16_t u : text) {
    // Besides being quick, this keeps U+0000, whose table entry of 0 would otherwise turn it into
    // "?".
    if (u < 0x80) {
      *p++ = static_cast<char>(u);
      continue;
    }
    char16_t code = enc[u];
    if (code == 0) {
      *p++ = '?';
    } else if (code < 0x100) {
      *p++ = static_cast<char>(code);
    } else {
      *p++ = static_cast<char>(code >> 8);
      *p++ = static_cast<char>(code & 0xFF);
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return out;
}

WideString ToUtf16(std::string_view bytes) {
  const auto& dec = tables().decode;
  WideString out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(b);
    } else if (IsLeadByte(b) && i + 1 < bytes.size()) {
      // The trail byte is consumed along with its lead even when the pair is unknown, so such a
      // pair gives one "?" and not two.
      unsigned code = b << 8 | static_cast<unsigned char>(bytes[i + 1]);
      char16_t u = dec[code];
      out.push_back(u ? u : u'?');
      ++i;
    } else {
      // Reached by 0x80, 0xFF and a lead byte with nothing after it. Double-byte codes start at
      // 0x8100, so entries below 0x100 hold single-byte characters only.
      char16_t u = dec[b];
      out.push_back(u ? u : u'?');
    }
  }
  return out;
}

// The top bits of the first byte give the sequence length, and each following byte adds six bits
// to the code point.
WideString Utf8ToUtf16(std::string_view s) {
  WideString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
    else { out.push_back(u'\uFFFD'); ++i; continue; }
    // A sequence running past the end gives one U+FFFD and finishes the conversion.
    if (i + len > s.size()) { out.push_back(u'\uFFFD'); break; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) { ok = false; break; }
      cp = cp << 6 | (cc & 0x3F);
    }
    // Only the first byte is skipped, so the byte that broke the sequence is read again as a
    // possible start.
    if (!ok) { out.push_back(u'\uFFFD'); ++i; continue; }
    i += len;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits
      // 0x200 give D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view t) {
  std::string out;
  // Three bytes a unit is the most needed, since a surrogate pair takes four for its two units.
  out.reserve(t.size() * 3);
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t cp = t[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+4E2D becomes E4 B8 AD.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace gbk
