#pragma once
// A loaded XML document kept as compact read-only tables: one 16-byte record per node, the
// children of every node stored side by side (the i-th child is one index away), all texts as
// UTF-16 in a few large chunks, and every name stored once. Filled by XmlStoreBuilder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/LargeBlock.h"

enum class XmlNodeKind : std::uint8_t {
  Document,
  Element,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  EntityReference,
};

class XmlNodeStore {
 public:
  using Index = std::uint32_t;
  static constexpr Index kNone = 0xFFFFFFFFu;

  Index DocumentNode() const { return document_; }
  XmlNodeKind Kind(Index node) const { return static_cast<XmlNodeKind>(At(node).tag & kKindMask); }
  // Number of children; 0 for nodes that hold text.
  Index ChildCount(Index node) const;
  // The i-th child (i < ChildCount(node)).
  Index Child(Index node, Index i) const { return At(node).first + i; }
  // The content of a text, CDATA section, comment or processing instruction; empty otherwise.
  std::u16string_view Content(Index node) const;
  // The name of an element (prefix included), of a processing instruction's target or of an
  // entity reference; the usual "#text", "#cdata-section", "#comment", "#document" otherwise.
  const std::string& Name(Index node) const;
  // The first child element named `name` (qualified or local name) in the parent's namespace.
  Index ChildElement(Index parent, std::string_view name) const;

  // Element names by id, for lookups that match many nodes against a few names: an element's
  // name id, the number of ids, and whether an id matches `name` as ChildElement matches it.
  Index ElementNameId(Index element) const { return At(element).name; }
  Index NameCount() const { return static_cast<Index>(names_.size()); }
  bool NameMatches(Index id, std::string_view name) const;
  // The namespace id of an element (0: none); 0 for other nodes. ChildElement only finds
  // children with the parent's.
  Index NamespaceOf(Index node) const { return Kind(node) == XmlNodeKind::Element ? Tag(node) : 0; }

 private:
  friend class XmlStoreBuilder;

  static constexpr std::uint32_t kKindBits = 4;
  static constexpr std::uint32_t kKindMask = (1u << kKindBits) - 1;
  static constexpr std::size_t kRecordChunkBits = 17;  // 2 MiB of records
  static constexpr std::size_t kRecordChunk = std::size_t{1} << kRecordChunkBits;

  struct Record {
    std::uint32_t first;  // document, element: first child; text kinds: offset in its chunk
    std::uint32_t count;  // document, element: number of children; text kinds: length
    std::uint32_t name;   // element: name id; text kinds: chunk number
    std::uint32_t tag;    // kind | element: namespace id, instruction / reference: name id << 4
  };
  static_assert(sizeof(Record) == 16);

  struct NameEntry {
    std::string text;
    Index local;  // id of the part after the prefix (itself when there is none)
  };

  const Record& At(Index node) const {
    return records_[node >> kRecordChunkBits].As<Record>()[node & (kRecordChunk - 1)];
  }
  Index Tag(Index node) const { return At(node).tag >> kKindBits; }

  std::vector<LargeBlock> records_;
  std::vector<LargeBlock> texts_;
  std::vector<NameEntry> names_;
  Index document_ = kNone;
};
