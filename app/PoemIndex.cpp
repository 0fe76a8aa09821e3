#include "app/PoemIndex.h"

#include <memory>
#include <stdexcept>

#include "platform/xml/XmlFieldReader.h"

namespace {

// What a UTF-16 code unit becomes after passing through GBK and back ("?" when GBK lacks it),
// for every unit, taken once from the code page. Units whose GBK form could take part in a
// line break or swallow the next byte are marked; a text holding one goes the long way.
class GbkRoundTrip {
 public:
  static const GbkRoundTrip& Get() {
    static const GbkRoundTrip table;
    return table;
  }
  char16_t operator[](char16_t u) const { return map_[u]; }
  bool Odd(char16_t u) const { return odd_[u]; }

 private:
  GbkRoundTrip() : map_(std::make_unique<char16_t[]>(0x10000)), odd_(std::make_unique<bool[]>(0x10000)) {
    for (unsigned u = 0; u < 0x10000; ++u) {
      const char16_t unit = static_cast<char16_t>(u);
      const AnsiString bytes = gbk::FromUtf16(std::u16string_view(&unit, 1));
      const WideString back = gbk::ToUtf16(bytes);
      const bool breakByte = u != '\r' && u != '\n' && bytes.find_first_of("\r\n") != AnsiString::npos;
      const bool loneLead = bytes.size() == 1 && gbk::IsLeadByte(static_cast<unsigned char>(bytes[0]));
      odd_[u] = breakByte || loneLead || back.size() != 1;
      map_[u] = back.empty() ? u'?' : back[0];
    }
  }
  std::unique_ptr<char16_t[]> map_;
  std::unique_ptr<bool[]> odd_;
};

// Whether a context comes through GBK and back unchanged but for its line breaks, every one an
// LF: then its Context text is the stored text with every LF made CR LF, and a word without a
// line break occurs in the one exactly when it occurs in the other.
bool PlainContext(std::u16string_view text) {
  const GbkRoundTrip& table = GbkRoundTrip::Get();
  for (char16_t u : text)
    if (u == u'\r' || table.Odd(u) || table[u] != u) return false;
  return true;
}

// The context field: through GBK and back, line breaks made CR LF. One pass over UTF-16 gives
// the same result as the passage through the 8-bit text, since every unit becomes one whole
// GBK character and only CR and LF give the bytes of a line break.
WideString ContextText(std::u16string_view text) {
  const GbkRoundTrip& table = GbkRoundTrip::Get();
  const std::size_t n = text.size();
  std::size_t added = 0;  // one unit for every lone CR and every lone LF
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (table.Odd(u)) return gbk::ToUtf16(NormalizeLineBreaks(gbk::FromUtf16(text)));
    if (u == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    else if (u == u'\r' || u == u'\n') ++added;
  }
  WideString out(n + added, u'\0');  // allocated at its final size: the index keeps it
  char16_t* p = out.data();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u == u'\r' || u == u'\n') {
      *p++ = u'\r';
      *p++ = u'\n';
      if (u == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    } else {
      *p++ = table[u];
    }
  }
  return out;
}

}  // namespace

AnsiString NormalizeLineBreaks(const AnsiString& text) {
  AnsiString out(text.size() * 2, '\0');
  char* p = out.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (gbk::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
      *p++ = c;
      *p++ = text[++i];
    } else if (c == '\r' || c == '\n') {
      *p++ = '\r';
      *p++ = '\n';
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    } else {
      *p++ = c;
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

void PoemIndex::clear() {
  doc_ = TXMLDocument();
  entries_.clear();
  plainContext_.clear();
}

const PoemIndex::Entry& PoemIndex::EntryAt(std::size_t i) const {
  if (i >= entries_.size()) throw std::out_of_range("poem index out of range");
  return entries_[i];
}

Poem PoemIndex::at(std::size_t i) const {
  Poem poem;
  poem.ID = gbk::FromUtf16(Text(i, kID));
  poem.Title = WideString(Text(i, kTitle));
  poem.Era = WideString(Text(i, kEra));
  poem.Style = WideString(Text(i, kStyle));
  poem.Arthur = WideString(Text(i, kArthur));
  poem.Context = ContextText(Text(i, kContext));
  return poem;
}

std::optional<std::u16string_view> PoemIndex::FieldText(std::size_t i, std::string_view element) const {
  if (element == "title") return Text(i, kTitle);
  if (element == "era") return Text(i, kEra);
  if (element == "style") return Text(i, kStyle);
  if (element == "arthur") return Text(i, kArthur);
  return std::nullopt;
}

bool PoemIndex::ContextContains(std::size_t i, std::u16string_view word) const {
  if (word.empty()) return false;
  const std::u16string_view text = Text(i, kContext);
  if (plainContext_[i] && word.find_first_of(u"\r\n") == std::u16string_view::npos)
    return text.find(word) != std::u16string_view::npos;
  return ContextText(text).find(word) != WideString::npos;
}

PoemIndex BuildPoemIndex(const TXMLDocument& doc) {
  // The fields in the order they are read (the first failing element stops the build).
  const TXmlFieldReader reader(doc, {"ID", "title", "era", "style", "arthur", "context"});
  PoemIndex index;
  const auto n = static_cast<std::size_t>(reader.Count());
  index.entries_.resize(n);
  index.plainContext_.resize(n);
  index.doc_ = doc;
  for (std::size_t i = 0; i < n; ++i) {
    PoemIndex::Entry& entry = index.entries_[i];
    reader.Read(static_cast<int>(i), entry.field);
    index.plainContext_[i] = PlainContext(doc.TextOf(entry.field[PoemIndex::kContext]));
  }
  return index;
}
