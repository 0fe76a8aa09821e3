#pragma once
// Fills an XmlNodeStore from parse events given in document order. Adjacent character data
// becomes one text node; a text node of white space alone is dropped. The children of an open
// element are collected per depth and written as one block when the element ends, so every
// node's children lie side by side. Limits it meets throw EDOMParseError with the reason.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xml/XmlNodeStore.h"

class XmlStoreBuilder {
 public:
  using Index = XmlNodeStore::Index;

  // Longest text node accepted, in UTF-16 units (the parser's own limit for one text node).
  static constexpr std::size_t kMaxTextLength = 10'000'000;

  XmlStoreBuilder();

  // Interned ids for element names and namespace URIs (0 is "no namespace").
  Index ElementName(std::string_view prefix, std::string_view local);
  Index Namespace(std::string_view uri);

  void StartElement(Index name, Index ns);
  void EndElement();
  void Characters(std::string_view utf8);
  void CData(std::string_view utf8);
  void Comment(std::string_view utf8);
  void ProcessingInstruction(std::string_view target, std::string_view data);
  void EntityReference(std::string_view name);

  // The finished document; the builder is spent afterwards.
  std::shared_ptr<const XmlNodeStore> Finish();

 private:
  using Record = XmlNodeStore::Record;
  // The children of one open element, in pieces of a fixed size: a long run (the root's
  // hundreds of thousands of poems) grows without being copied, and each record is written
  // here once and once into the store. Cleared for the next element at the same depth, the
  // pieces stay.
  class Run {
   public:
    void push_back(const Record& r) {
      if (size_ == pieces_.size() * kPiece) pieces_.push_back(std::make_unique_for_overwrite<Record[]>(kPiece));
      pieces_[size_ / kPiece][size_ % kPiece] = r;
      ++size_;
    }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // f(records, n) for the pieces in order.
    template <class F>
    void ForEachPiece(F&& f) const {
      for (std::size_t done = 0, k = 0; done < size_; done += kPiece, ++k) f(pieces_[k].get(), std::min(kPiece, size_ - done));
    }

   private:
    static constexpr std::size_t kPiece = 4096;
    std::vector<std::unique_ptr<Record[]>> pieces_;
    std::size_t size_ = 0;
  };
  struct Level {
    Record self;
    Run children;
  };

  Index Intern(std::string_view name, Index local);
  Index InternName(std::string_view name);
  static Record MakeRecord(XmlNodeKind kind, std::uint32_t tagValue);
  // The text being read is decoded straight to the end of the current text chunk ("open")
  // and becomes a node, or is dropped, when the next event comes.
  void AppendOpenText(std::string_view utf8);
  Record CloseText(XmlNodeKind kind, std::uint32_t tagValue);
  void AddText(XmlNodeKind kind, std::string_view utf8, std::uint32_t tagValue = 0);
  void AddLeaf(const Record& r) { levels_[depth_].children.push_back(r); }
  void FlushText();
  Index AppendBlock(const Run& block);
  void AppendRecords(const Record* records, std::size_t n);

  std::unique_ptr<XmlNodeStore> store_;
  std::unordered_map<std::string, Index> nameIds_;
  std::unordered_map<std::string, Index> namespaces_;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  std::size_t recordCount_ = 0;
  std::size_t textUsed_ = 0;    // units of finished texts in the current (last) text chunk
  std::size_t textRoom_ = 0;    // size of the current text chunk
  std::size_t openLength_ = 0;  // units of the open text, right after the finished ones
  bool openBlank_ = true;       // the open character data is white space alone
};
