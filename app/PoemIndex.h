#pragma once
// The poem index: one entry per child node of the collection's root element, in document order.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/strings/Gbk.h"
#include "platform/xml/XmlDocument.h"

// Arthur is the author; Context is the poem's text.
struct Poem {
  AnsiString ID;
  WideString Title, Era, Arthur, Style, Context;
};

// The entries keep no copies of their texts: each field is a reference into the document's own
// text store, which the index keeps alive, so the index costs a few bytes a poem and the texts
// are read where the parser put them. An entry is handed out as a Poem with the fields' texts.
class PoemIndex {
 public:
  PoemIndex() = default;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();

  // Entry i with its texts; std::out_of_range when i is not an entry (at and []).
  Poem at(std::size_t i) const;
  Poem operator[](std::size_t i) const { return at(i); }

  // The text of a field that is kept as read ("title", "era", "style", "arthur"), without a
  // copy; nullopt for any other element name. Valid as long as the index is not replaced.
  std::optional<std::u16string_view> FieldText(std::size_t i, std::string_view element) const;
  // Whether `word` (not empty) occurs in the poem's Context text.
  bool ContextContains(std::size_t i, std::u16string_view word) const;

 private:
  friend PoemIndex BuildPoemIndex(const TXMLDocument& doc);
  enum Field { kID, kTitle, kEra, kStyle, kArthur, kContext, kFields };
  struct Entry {
    XmlTextRef field[kFields];
  };
  const Entry& EntryAt(std::size_t i) const;
  std::u16string_view Text(std::size_t i, Field f) const { return doc_.TextOf(EntryAt(i).field[f]); }

  TXMLDocument doc_;  // holds the texts the entries refer to
  std::vector<Entry> entries_;
  // By entry: the context comes through GBK unchanged but for its line breaks (see the .cpp).
  std::vector<bool> plainContext_;
};

// Builds the index of a loaded collection. Entry i comes from child i of the root element; the
// context passes once through GBK with every line break made CR LF. Completes or throws (a
// field element holding anything but plain text: EXMLDocError).
PoemIndex BuildPoemIndex(const TXMLDocument& doc);

// A GBK text with every line break made CR LF: CR LF stays, a lone CR or a lone LF becomes
// CR LF; double-byte characters are stepped over whole.
AnsiString NormalizeLineBreaks(const AnsiString& text);
