#pragma once
// The program's 8-bit code page. Every 8-bit string (AnsiString) holds GBK bytes; every
// UTF-16 string (WideString) holds UTF-16 code units.
#include <string>
#include <string_view>

using AnsiString = std::string;
using WideString = std::u16string;

namespace gbk {

// UTF-16 to GBK. A code unit GBK cannot represent becomes "?" (a surrogate pair gives "??").
AnsiString FromUtf16(std::u16string_view text);

// GBK to UTF-16. Never fails: a byte sequence that is no GBK character (including a lead
// byte cut off at the end) becomes "?".
WideString ToUtf16(std::string_view bytes);

// Convenience for literals and for texts that come from the system in UTF-8.
WideString Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
inline AnsiString FromUtf8(std::string_view utf8) { return FromUtf16(Utf8ToUtf16(utf8)); }
inline std::string ToUtf8(std::string_view bytes) { return Utf16ToUtf8(ToUtf16(bytes)); }

// The number of GBK bytes of one UTF-16 unit: 1 for the single-byte characters (ASCII and the
// euro sign, byte 0x80) and for a unit GBK cannot represent (it becomes "?"), else 2.
int ByteLength(char16_t unit);

// True when the byte starts a double-byte GBK character.
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace gbk
