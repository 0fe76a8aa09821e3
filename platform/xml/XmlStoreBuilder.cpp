#include "platform/xml/XmlStoreBuilder.h"

#include <algorithm>
#include <cstring>

#include "platform/system/Exceptions.h"

namespace {

constexpr std::size_t kTextChunk = std::size_t{1} << 20;  // UTF-16 units per text chunk
constexpr std::uint32_t kMaxTagValue = (1u << 28) - 1;

// Appends UTF-8 (as the parser delivers it: valid, whole characters) as UTF-16; a cut-off
// sequence becomes U+FFFD.
void AppendUtf8(std::u16string& out, std::string_view in) {
  const std::size_t old = out.size();
  out.resize(old + in.size());  // never more units than bytes
  char16_t* p = out.data() + old;
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const auto* e = s + in.size();
  while (s < e) {
    const unsigned c = *s;
    if (c < 0x80) {
      *p++ = static_cast<char16_t>(c);
      ++s;
    } else if (c >= 0xC0 && c < 0xE0 && e - s >= 2) {
      *p++ = static_cast<char16_t>((c & 0x1F) << 6 | (s[1] & 0x3F));
      s += 2;
    } else if (c >= 0xE0 && c < 0xF0 && e - s >= 3) {
      *p++ = static_cast<char16_t>((c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      s += 3;
    } else if (c >= 0xF0 && e - s >= 4) {
      char32_t cp = (c & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F);
      cp -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (cp >> 10 & 0x3FF));
      *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      s += 4;
    } else {
      *p++ = u'\uFFFD';
      ++s;
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

[[noreturn]] void TooLarge(std::u16string_view what) {
  throw EDOMParseError(WideString(u"The document exceeds the limit of ") + WideString(what));
}

}  // namespace

XmlStoreBuilder::XmlStoreBuilder() : store_(std::make_unique<XmlNodeStore>()), levels_(1) {
  levels_[0].self = MakeRecord(XmlNodeKind::Document, 0);
}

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
  const auto id = static_cast<Index>(namespaces_.size() + 1);
  namespaces_.emplace(std::string(uri), id);
  return id;
}

XmlStoreBuilder::Record XmlStoreBuilder::MakeRecord(XmlNodeKind kind, std::uint32_t tagValue) {
  return {0, 0, 0, static_cast<std::uint32_t>(kind) | tagValue << XmlNodeStore::kKindBits};
}

XmlStoreBuilder::Record XmlStoreBuilder::TextRecord(XmlNodeKind kind, std::u16string_view text, std::uint32_t tagValue) {
  if (text.size() > kMaxTextLength) TooLarge(u"text length");
  auto& chunks = store_->texts_;
  if (textRoom_ - textUsed_ < text.size()) {
    textRoom_ = std::max(kTextChunk, text.size());
    chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(textRoom_));
    textUsed_ = 0;
  }
  Record r = MakeRecord(kind, tagValue);
  if (!text.empty()) {
    std::memcpy(chunks.back().get() + textUsed_, text.data(), text.size() * sizeof(char16_t));
    r.first = static_cast<std::uint32_t>(textUsed_);
    r.count = static_cast<std::uint32_t>(text.size());
    r.name = static_cast<std::uint32_t>(chunks.size() - 1);
    textUsed_ += text.size();
  }
  return r;
}

void XmlStoreBuilder::FlushText() {
  if (!pending_.empty() && !pendingBlank_) AddLeaf(TextRecord(XmlNodeKind::Text, pending_));
  pending_.clear();
  pendingBlank_ = true;
}

void XmlStoreBuilder::Characters(std::string_view utf8) {
  if (pendingBlank_ && !IsBlank(utf8)) pendingBlank_ = false;
  AppendUtf8(pending_, utf8);
  if (pending_.size() > kMaxTextLength) TooLarge(u"text length");
}

void XmlStoreBuilder::StartElement(Index name, Index ns) {
  FlushText();
  if (ns > kMaxTagValue) TooLarge(u"distinct namespaces");
  if (++depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_];
  level.self = MakeRecord(XmlNodeKind::Element, ns);
  level.self.name = name;
  level.children.clear();
}

void XmlStoreBuilder::EndElement() {
  FlushText();
  if (depth_ == 0) return;
  Level& level = levels_[depth_];
  level.self.first = AppendBlock(level.children);
  level.self.count = static_cast<std::uint32_t>(level.children.size());
  level.children.clear();
  --depth_;
  AddLeaf(level.self);
}

void XmlStoreBuilder::CData(std::string_view utf8) {
  FlushText();
  scratch_.clear();
  AppendUtf8(scratch_, utf8);
  AddLeaf(TextRecord(XmlNodeKind::CData, scratch_));
}

void XmlStoreBuilder::Comment(std::string_view utf8) {
  FlushText();
  scratch_.clear();
  AppendUtf8(scratch_, utf8);
  AddLeaf(TextRecord(XmlNodeKind::Comment, scratch_));
}

void XmlStoreBuilder::ProcessingInstruction(std::string_view target, std::string_view data) {
  FlushText();
  const Index name = InternName(target);
  scratch_.clear();
  AppendUtf8(scratch_, data);
  AddLeaf(TextRecord(XmlNodeKind::ProcessingInstruction, scratch_, name));
}

void XmlStoreBuilder::EntityReference(std::string_view name) {
  FlushText();
  AddLeaf(MakeRecord(XmlNodeKind::EntityReference, InternName(name)));
}

XmlStoreBuilder::Index XmlStoreBuilder::AppendBlock(const std::vector<Record>& block) {
  if (block.size() >= XmlNodeStore::kNone - recordCount_) TooLarge(u"nodes");
  const auto first = static_cast<Index>(recordCount_);
  auto& chunks = store_->records_;
  for (std::size_t done = 0; done < block.size();) {
    const std::size_t at = recordCount_ & (XmlNodeStore::kRecordChunk - 1);
    if (at == 0) chunks.push_back(std::make_unique_for_overwrite<Record[]>(XmlNodeStore::kRecordChunk));
    const std::size_t n = std::min(block.size() - done, XmlNodeStore::kRecordChunk - at);
    std::memcpy(chunks.back().get() + at, block.data() + done, n * sizeof(Record));
    done += n;
    recordCount_ += n;
  }
  return first;
}

std::shared_ptr<const XmlNodeStore> XmlStoreBuilder::Finish() {
  FlushText();
  while (depth_ > 0) EndElement();  // only reached for documents the parser rejected anyway
  Level& doc = levels_[0];
  doc.self.first = AppendBlock(doc.children);
  doc.self.count = static_cast<std::uint32_t>(doc.children.size());
  store_->document_ = AppendBlock({doc.self});
  levels_.clear();
  return std::shared_ptr<const XmlNodeStore>(std::move(store_));
}
