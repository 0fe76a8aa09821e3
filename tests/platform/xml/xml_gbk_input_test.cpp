// GBK files are decoded by a table of our own: every character must come out as the system's
// converter gives it, and every byte sequence it rejects must fail the load.
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/system/Exceptions.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

// The system's reading of `bytes` as GBK, or nullopt when it rejects them.
std::optional<std::u16string> SystemDecode(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
  std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
  std::string in = bytes, out(bytes.size() * 2 + 8, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return std::nullopt;
  std::u16string text((out.size() - ol) / 2, u'\0');
  for (size_t k = 0; k < text.size(); ++k)
    text[k] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * k]) | static_cast<unsigned char>(out[2 * k + 1]) << 8);
  return text;
}

std::string Document(const std::string& content) { return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<r>" + content + "</r>"; }

TEST(XmlGbkInput, EveryCharacterReadsAsTheSystemDecodesIt) {
  std::string bytes;
  for (unsigned b = 0x80; b < 0x100; ++b)
    if (!gbk::IsLeadByte(static_cast<unsigned char>(b)) && SystemDecode(std::string(1, static_cast<char>(b)))) bytes += static_cast<char>(b);
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const auto text = SystemDecode(pair);
      // Only characters XML allows in content, and no markup.
      if (text && text->size() == 1 && (*text)[0] >= 0x20 && (*text)[0] != u'<' && (*text)[0] != u'&')
        bytes += pair;
    }
  // Several times over, shifted by ASCII letters, so that the parser's blocks of input end
  // inside characters at both byte positions.
  std::string content;
  for (const char* shift : {"", "a", "bc", "d", "ef"}) content += shift + bytes;
  const auto want = SystemDecode(content);
  ASSERT_TRUE(want);
  EXPECT_EQ(LoadXml(Document(content)).DocumentElement().Text(), *want);
}

TEST(XmlGbkInput, ABytePairTheSystemRejectsFailsTheLoad) {
  int rejected = 0;
  for (unsigned lead = 0x81; lead <= 0xFE && rejected < 40; lead += 7)
    for (unsigned trail = 0x30; trail <= 0xFF && rejected < 40; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (trail < 0x80 && (trail == '<' || trail == '&')) continue;
      if (SystemDecode(pair)) continue;
      ++rejected;
      EXPECT_THROW(LoadXml(Document("a" + pair + "b")), EDOMParseError) << std::hex << lead << " " << trail;
    }
  EXPECT_GT(rejected, 0);
}

}  // namespace
