#include "platform/xml/XmlParseErrorText.h"

#include <fstream>
#include <vector>

namespace {

bool IsWide(XmlSourceEncoding e) { return e == XmlSourceEncoding::Utf16LE || e == XmlSourceEncoding::Utf16BE; }

// The raw bytes at the start of the wanted line: enough for the excerpt, line end excluded.
std::string LineBytes(std::ifstream& in, int line, XmlSourceEncoding encoding) {
  const bool wide = IsWide(encoding);
  const bool bigEndian = encoding == XmlSourceEncoding::Utf16BE;
  const std::size_t keep = kXmlErrorExcerptLength * 4;  // a character takes at most four bytes
  std::string bytes;
  std::vector<char> block(std::size_t{1} << 16);
  int current = 1;
  bool atStart = true;
  int pending = -1;  // first byte of a UTF-16 unit cut by the block end
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char hi = 0, lo = static_cast<unsigned char>(block[i]);
      if (wide) {
        if (pending < 0) {
          pending = lo;
          continue;
        }
        hi = bigEndian ? static_cast<unsigned char>(pending) : lo;
        lo = bigEndian ? lo : static_cast<unsigned char>(pending);
        pending = -1;
      }
      const unsigned unit = hi << 8 | lo;
      if (atStart) {
        atStart = false;
        if (wide && unit == 0xFEFF) continue;
      }
      if (unit == '\n') {
        if (current == line) return bytes;
        ++current;
        continue;
      }
      if (current == line && bytes.size() < keep) {
        if (wide) bytes.push_back(static_cast<char>(lo)), bytes.push_back(static_cast<char>(hi));
        else bytes.push_back(static_cast<char>(lo));
      }
    }
    if (in.eof()) break;
  }
  return current == line ? bytes : std::string();
}

WideString Decode(std::string_view bytes, XmlSourceEncoding encoding) {
  if (IsWide(encoding)) {
    WideString out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
  }
  if (encoding == XmlSourceEncoding::Gbk) return gbk::ToUtf16(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return gbk::Utf8ToUtf16(bytes);
}

}  // namespace

WideString XmlSourceLineExcerpt(const std::string& path, int line, XmlSourceEncoding encoding) {
  std::ifstream in(path, std::ios::binary);
  if (!in || line < 1) return {};
  const std::string bytes = LineBytes(in, line, encoding);
  WideString text = Decode(bytes, encoding);
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  std::size_t units = 0;
  for (std::size_t chars = 0; units < text.size() && chars < kXmlErrorExcerptLength; ++chars) {
    const bool pair = text[units] >= 0xD800 && text[units] <= 0xDBFF && units + 1 < text.size();
    units += pair ? 2 : 1;
  }
  text.resize(units);
  return text;
}

WideString XmlParseErrorText(std::u16string_view reason, int line, const std::string& path, XmlSourceEncoding encoding) {
  WideString text(reason);
  text += u"\r\nLine: ";
  for (char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
  text += u"\r\n";
  text += XmlSourceLineExcerpt(path, line, encoding);
  return text;
}
