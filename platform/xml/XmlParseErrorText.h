#pragma once
// The text of a failed load: the parser's reason, a line break, "Line: " and the line number,
// a line break, and the first 40 characters of that line of the file as it stands.
#include <string>
#include <string_view>

#include "platform/strings/Gbk.h"
#include "platform/xml/XmlSourceEncoding.h"

inline constexpr std::size_t kXmlErrorExcerptLength = 40;

WideString XmlParseErrorText(std::u16string_view reason, int line, const std::string& path, XmlSourceEncoding encoding);

// The first kXmlErrorExcerptLength characters of line `line` (from 1) of the file, without its
// line end; empty when the file or the line does not exist.
WideString XmlSourceLineExcerpt(const std::string& path, int line, XmlSourceEncoding encoding);
