/*
 * Picks how to read an XML file from its first bytes. A byte-order mark is tested first and wins
 * over whatever the declaration says; without one, the declared name is lower-cased and compared
 * with the few spellings handled here, and a name outside them gives Declared.
 */
#include "platform/xml/XmlSourceEncoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values that
  // bytes above 0x7F have where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The value of the declaration's encoding pseudo-attribute, or "" when it has none.
std::string_view DeclaredEncoding(std::string_view head) {
  if (!head.starts_with("<?xml") || head.size() < 6 || !IsSpace(head[5])) return {};
  const std::size_t end = head.find("?>");
  const std::string_view decl = head.substr(0, end);
  for (std::size_t at = decl.find("encoding"); at != std::string_view::npos; at = decl.find("encoding", at + 1)) {
    // The text begins with "<?xml" and a white space, so a match lies at index 6 or later and at -
    // 1 stays in range.
    if (!IsSpace(decl[at - 1])) continue;
    std::size_t i = at + 8;
    while (i < decl.size() && IsSpace(decl[i])) ++i;
    if (i >= decl.size() || decl[i] != '=') continue;
    ++i;
    while (i < decl.size() && IsSpace(decl[i])) ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) continue;
    const std::size_t close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos) return {};
    return decl.substr(i + 1, close - i - 1);
  }
  return {};
}

}  // namespace

XmlSourceEncoding SniffXmlEncoding(std::string_view head) {
  if (head.starts_with("\xFF\xFE")) return XmlSourceEncoding::Utf16LE;
  if (head.starts_with("\xFE\xFF")) return XmlSourceEncoding::Utf16BE;
  if (head.starts_with("\xEF\xBB\xBF")) return XmlSourceEncoding::Utf8;
  const std::string name = Lower(DeclaredEncoding(head));
  if (name.empty() || name == "utf-8" || name == "utf8") return XmlSourceEncoding::Utf8;
  if (name == "gb2312" || name == "gb_2312-80" || name == "gbk" || name == "cp936") return XmlSourceEncoding::Gbk;
  return XmlSourceEncoding::Declared;
}
