#include "platform/xml/XmlParseErrorText.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

bool IsWide(XmlSourceEncoding e) { return e == XmlSourceEncoding::Utf16LE || e == XmlSourceEncoding::Utf16BE; }

constexpr std::size_t kKeep = kXmlErrorExcerptLength * 4;  // a character takes at most four bytes

// Reads up to `size` bytes at `offset`; 0 at the end of the file or on an error.
std::size_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;
  }
}

// The raw bytes at the start of the wanted line: enough for the excerpt, line end excluded.
// Reads no further than `limit` bytes into the file, and stops once the excerpt is complete.
std::string LineBytes(int fd, std::uint64_t limit, int line, XmlSourceEncoding encoding) {
  const bool wide = IsWide(encoding);
  const bool bigEndian = encoding == XmlSourceEncoding::Utf16BE;
  std::string bytes;
  std::vector<char> block(std::size_t{1} << 16);
  int current = 1;
  bool atStart = true;
  int pending = -1;  // first byte of a UTF-16 unit cut by the block end
  for (std::uint64_t offset = 0; offset < limit;) {
    const std::size_t n = ReadAt(fd, block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), limit - offset)), offset);
    if (n == 0) break;
    offset += n;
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
      if (current == line) {
        if (wide) bytes.push_back(static_cast<char>(lo)), bytes.push_back(static_cast<char>(hi));
        else bytes.push_back(static_cast<char>(lo));
        if (bytes.size() >= kKeep) return bytes;
      }
    }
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

WideString XmlSourceLineExcerpt(int fd, std::uint64_t bytesRead, int line, XmlSourceEncoding encoding) {
  if (fd < 0 || line < 1) return {};
  // The failing line starts within what the parser has read; its excerpt may reach a little beyond.
  const std::string bytes = LineBytes(fd, bytesRead + kKeep, line, encoding);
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

WideString XmlParseErrorText(std::u16string_view reason, int line, int fd, std::uint64_t bytesRead, XmlSourceEncoding encoding) {
  WideString text(reason);
  text += u"\r\nLine: ";
  for (char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
  text += u"\r\n";
  text += XmlSourceLineExcerpt(fd, bytesRead, line, encoding);
  return text;
}
