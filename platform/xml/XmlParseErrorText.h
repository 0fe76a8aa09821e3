#pragma once
// The text of a failed load: the parser's reason, a line break, "Line: " and the line number,
// a line break, and the first 40 characters of that line of the file as it stands.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/strings/Gbk.h"
#include "platform/xml/XmlSourceEncoding.h"

inline constexpr std::size_t kXmlErrorExcerptLength = 40;

// `fd` is the open file that failed to parse, `bytesRead` how much of it the parser was given.
WideString XmlParseErrorText(std::u16string_view reason, int line, int fd, std::uint64_t bytesRead, XmlSourceEncoding encoding);

// The first kXmlErrorExcerptLength characters of line `line` (from 1) of the file as it stands
// now, without its line end; empty when the line does not start within the first `bytesRead`
// bytes. The file is read again from its start through `fd`, never beyond the excerpt.
WideString XmlSourceLineExcerpt(int fd, std::uint64_t bytesRead, int line, XmlSourceEncoding encoding);
