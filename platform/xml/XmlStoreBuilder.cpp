/*
 * Turns parse events into the store's tables. Character data is decoded to the end of the last
 * text chunk and stays open until another event flushes it into a node or drops it. Each finished
 * node's record goes into the run of its parent's level, and when an element ends its run is
 * written to the store as one block before its own record moves up to the parent. Children
 * therefore precede their parent in the store, and Finish writes the document record last.
 */
#include "platform/xml/XmlStoreBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/system/Exceptions.h"

namespace {

constexpr std::size_t kTextChunk = LargeBlock::kPage / sizeof(char16_t);  // UTF-16 units per text chunk
// A tag has 32 bits and the kind takes the low 4, so an id stored above it has 28.
constexpr std::uint32_t kMaxTagValue = (1u << 28) - 1;

// Decodes UTF-8 (as the parser delivers it: valid, whole characters) to UTF-16 at `out`, which
// has room for utf8.size() units (never fewer bytes than units); a cut-off sequence becomes
// U+FFFD. Returns the number of units written.
std::size_t DecodeUtf8(char16_t* out, std::string_view utf8) {
  char16_t* p = out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* e = s + utf8.size();
  while (s < e) {
    const unsigned c = *s;
    if (c < 0x80) {
      *p++ = static_cast<char16_t>(c);
      ++s;
    } else if (c >= 0xE0 && c < 0xF0 && e - s >= 3) {
      *p++ = static_cast<char16_t>((c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      s += 3;
    } else if (c >= 0xC0 && c < 0xE0 && e - s >= 2) {
      *p++ = static_cast<char16_t>((c & 0x1F) << 6 | (s[1] & 0x3F));
      s += 2;
    } else if (c >= 0xF0 && e - s >= 4) {
      char32_t cp = (c & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F);
      // Splits the code point into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (cp >> 10 & 0x3FF));
      *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      s += 4;
    } else {
      *p++ = u'\uFFFD';
      // Moves on by a single byte, so a three-byte sequence cut after two bytes gives two U+FFFD,
      // still no more units than bytes.
      ++s;
    }
  }
  return static_cast<std::size_t>(p - out);
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

[[noreturn]] void TooLarge(std::u16string_view what) {
  throw EDOMParseError(WideString(u"The document exceeds the limit of ") + WideString(what));
}

}  // namespace

// Level 0 is the document itself, so nodes met while depth_ is 0 become its children.
XmlStoreBuilder::XmlStoreBuilder() : store_(std::make_unique<XmlNodeStore>()), levels_(1) {
  levels_[0].self = MakeRecord(XmlNodeKind::Document, 0);
}

// An id is the name's position in names_. With kNone for `local` a new entry refers to itself; for
// a name already known, `local` is ignored.
XmlStoreBuilder::Index XmlStoreBuilder::Intern(std::string_view name, Index local) {
  if (auto found = nameIds_.find(std::string(name)); found != nameIds_.end()) return found->second;
  auto& names = store_->names_;
  if (names.size() >= kMaxTagValue) TooLarge(u"distinct names");
  const auto id = static_cast<Index>(names.size());
  names.push_back({std::string(name), local == XmlNodeStore::kNone ? id : local});
  nameIds_.emplace(std::string(name), id);
  return id;
}

XmlStoreBuilder::Index XmlStoreBuilder::InternName(std::string_view name) { return Intern(name, XmlNodeStore::kNone); }

// On an empty table, prefix "x" with "poem" interns "poem" as 0 and then "x:poem" as 1, with 0 as
// its local id.
XmlStoreBuilder::Index XmlStoreBuilder::ElementName(std::string_view prefix, std::string_view local) {
  const Index localId = InternName(local);
  if (prefix.empty()) return localId;
  std::string qname;
  qname.reserve(prefix.size() + 1 + local.size());
  qname.append(prefix).append(":").append(local);
  return Intern(qname, localId);
}

XmlStoreBuilder::Index XmlStoreBuilder::Namespace(std::string_view uri) {
  if (uri.empty()) return 0;
  if (auto found = namespaces_.find(std::string(uri)); found != namespaces_.end()) return found->second;
  if (namespaces_.size() + 1 >= kMaxTagValue) TooLarge(u"distinct namespaces");
  // Ids start at 1 because 0 means no namespace.
  const auto id = static_cast<Index>(namespaces_.size() + 1);
  namespaces_.emplace(std::string(uri), id);
  return id;
}

XmlStoreBuilder::Record XmlStoreBuilder::MakeRecord(XmlNodeKind kind, std::uint32_t tagValue) {
  return {0, 0, 0, static_cast<std::uint32_t>(kind) | tagValue << XmlNodeStore::kKindBits};
}

void XmlStoreBuilder::AppendOpenText(std::string_view utf8) {
  // Must return early: before the first chunk exists nothing needs room, so the code below would
  // call back() on an empty vector.
  if (utf8.empty()) return;
  // The byte count serves as an upper bound for the units about to be written.
  const std::size_t need = openLength_ + utf8.size();
  if (textRoom_ - textUsed_ < need) {
    // Move the open text to a fresh chunk; one that held nothing else is given back.
    auto& chunks = store_->texts_;
    // Twice the need leaves room to grow, so a long text arriving in many parts is not copied each
    // time.
    LargeBlock next(std::max(kTextChunk, 2 * need) * sizeof(char16_t));
    if (openLength_ > 0)
      std::memcpy(next.As<char16_t>(), chunks.back().As<char16_t>() + textUsed_, openLength_ * sizeof(char16_t));
    // The copy above has to come first. Dropping the last chunk leaves the numbers of the earlier
    // ones unchanged, and no record refers to it yet, since the open text has none.
    if (!chunks.empty() && textUsed_ == 0) chunks.pop_back();
    chunks.push_back(std::move(next));
    textRoom_ = chunks.back().Size() / sizeof(char16_t);
    textUsed_ = 0;
  }
  openLength_ += DecodeUtf8(store_->texts_.back().As<char16_t>() + textUsed_ + openLength_, utf8);
  if (openLength_ > kMaxTextLength) TooLarge(u"text length");
}

// Moves textUsed_ past the open text, so the next one starts behind it. An empty text keeps zeros
// for offset, length and chunk.
XmlStoreBuilder::Record XmlStoreBuilder::CloseText(XmlNodeKind kind, std::uint32_t tagValue) {
  Record r = MakeRecord(kind, tagValue);
  if (openLength_ > 0) {
    r.first = static_cast<std::uint32_t>(textUsed_);
    r.count = static_cast<std::uint32_t>(openLength_);
    r.name = static_cast<std::uint32_t>(store_->texts_.size() - 1);
    textUsed_ += openLength_;
    openLength_ = 0;
  }
  return r;
}

// The flush puts pending character data before this node and leaves nothing open. The blank test
// applies to character data only, so a CDATA section or comment of white space is kept.
void XmlStoreBuilder::AddText(XmlNodeKind kind, std::string_view utf8, std::uint32_t tagValue) {
  FlushText();
  AppendOpenText(utf8);
  AddLeaf(CloseText(kind, tagValue));
}

void XmlStoreBuilder::FlushText() {
  if (openLength_ > 0 && !openBlank_) AddLeaf(CloseText(XmlNodeKind::Text, 0));
  // textUsed_ has not moved for dropped text, so the next text overwrites it.
  openLength_ = 0;  // white space alone is dropped where it lies
  openBlank_ = true;
}

void XmlStoreBuilder::Characters(std::string_view utf8) {
  // Judged over the whole run of calls: a line break followed by "abc" in a second call becomes
  // one text node with the line break kept.
  if (openBlank_ && !IsBlank(utf8)) openBlank_ = false;
  AppendOpenText(utf8);
}

void XmlStoreBuilder::StartElement(Index name, Index ns) {
  // Flushes before depth_ rises, so that text ahead of the tag goes to the parent.
  FlushText();
  if (ns > kMaxTagValue) TooLarge(u"distinct namespaces");
  if (++depth_ == levels_.size()) levels_.emplace_back();
  // Taken only after emplace_back, which may move the levels. A level left by an earlier element
  // at this depth is reused.
  Level& level = levels_[depth_];
  level.self = MakeRecord(XmlNodeKind::Element, ns);
  level.self.name = name;
  level.children.clear();
}

void XmlStoreBuilder::EndElement() {
  // Flushes while depth_ still names this element, making the last text its child; AddLeaf below
  // needs the lowered depth_ to reach the parent's run.
  FlushText();
  if (depth_ == 0) return;
  Level& level = levels_[depth_];
  level.self.first = AppendBlock(level.children);
  level.self.count = static_cast<std::uint32_t>(level.children.size());
  level.children.clear();
  --depth_;
  AddLeaf(level.self);
}

void XmlStoreBuilder::CData(std::string_view utf8) { AddText(XmlNodeKind::CData, utf8); }

void XmlStoreBuilder::Comment(std::string_view utf8) { AddText(XmlNodeKind::Comment, utf8); }

void XmlStoreBuilder::ProcessingInstruction(std::string_view target, std::string_view data) {
  AddText(XmlNodeKind::ProcessingInstruction, data, InternName(target));
}

void XmlStoreBuilder::EntityReference(std::string_view name) {
  FlushText();
  AddLeaf(MakeRecord(XmlNodeKind::EntityReference, InternName(name)));
}

XmlStoreBuilder::Index XmlStoreBuilder::AppendBlock(const Run& block) {
  // Keeps every index below kNone, which stands for "no node".
  if (block.size() >= XmlNodeStore::kNone - recordCount_) TooLarge(u"nodes");
  if (block.size() > static_cast<std::size_t>(INT32_MAX)) TooLarge(u"children of one node");
  const auto first = static_cast<Index>(recordCount_);
  block.ForEachPiece([this](const Record* records, std::size_t n) { AppendRecords(records, n); });
  return first;
}

void XmlStoreBuilder::AppendRecords(const Record* records, std::size_t n) {
  auto& chunks = store_->records_;
  for (std::size_t done = 0; done < n;) {
    const std::size_t at = recordCount_ & (XmlNodeStore::kRecordChunk - 1);
    // A chunk is added exactly when the count reaches a chunk boundary. With 131070 records
    // stored, appending 5 copies 2 into the current chunk, then 3 into a new one.
    if (at == 0) chunks.emplace_back(XmlNodeStore::kRecordChunk * sizeof(Record));
    const std::size_t part = std::min(n - done, XmlNodeStore::kRecordChunk - at);
    std::memcpy(chunks.back().As<Record>() + at, records + done, part * sizeof(Record));
    done += part;
    recordCount_ += part;
  }
}

std::shared_ptr<const XmlNodeStore> XmlStoreBuilder::Finish() {
  FlushText();
  while (depth_ > 0) EndElement();  // only reached for documents the parser rejected anyway
  Level& doc = levels_[0];
  doc.self.first = AppendBlock(doc.children);
  doc.self.count = static_cast<std::uint32_t>(doc.children.size());
  if (recordCount_ >= XmlNodeStore::kNone - 1) TooLarge(u"nodes");
  // The document's index is the count before its record is appended. Moving store_ out below
  // leaves the builder without a store.
  store_->document_ = static_cast<Index>(recordCount_);
  AppendRecords(&doc.self, 1);
  levels_.clear();
  return std::shared_ptr<const XmlNodeStore>(std::move(store_));
}
