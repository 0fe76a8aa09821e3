#pragma once
// Watches the bytes of an ASCII-compatible XML file (UTF-8, GBK) on their way to the parser and
// stops a start tag with more than kMaxAttributes attributes: the parser's duplicate check costs
// the square of an element's attribute count, so one such tag of a megabyte takes seconds. The
// scan knows just enough of the syntax (quotes, comments, CDATA, processing instructions,
// declarations) to count only the attributes of start tags.
#include <cstddef>
#include <cstdint>

class XmlAttributeGuard {
 public:
  static constexpr int kMaxAttributes = 1000;

  // False once a start tag holds more attributes than the limit; the bytes after it are not looked at.
  bool Feed(const char* bytes, std::size_t n);
  int Line() const { return line_; }  // the line (from 1) where the limit was passed

 private:
  enum class State { Text, Open, Tag, TagQuote, EndTag, Bang, BangDash, Comment, CData, Decl, DeclQuote, Pi };
  void Step(char c);

  State state_ = State::Text;
  State resume_ = State::Text;  // where a comment or instruction inside a declaration returns to
  char quote_ = 0;
  int attributes_ = 0;
  int depth_ = 0;               // open '[' of a document type's internal subset
  std::uint32_t last_ = 0;      // the last four bytes, newest lowest
  int line_ = 1;
  bool tripped_ = false;
};
