#pragma once
// The nodes of a tree view, held compactly: one fixed-size record per node in blocks, all labels
// in one byte arena, and an index from (parent, label) to the first child with that label.
// Nodes are only appended; Clear removes them all. A node is named by its position in append
// order; kNone stands for "no node" and, as a parent, for the top level.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TTreeStore {
 public:
  static constexpr int32_t kNone = -1;

  TTreeStore();
  ~TTreeStore();
  TTreeStore(const TTreeStore&) = delete;
  TTreeStore& operator=(const TTreeStore&) = delete;

  // Appends a node as the last child of `parent` (kNone: as the last top-level node) and
  // returns it. Throws EOutOfResources when the tree cannot grow any further.
  int32_t Append(int32_t parent, std::string_view label, int32_t link);
  // Removes every node; the generation changes, so handles to old nodes can be told apart.
  void Clear() noexcept;

  int32_t Count() const { return count_; }
  uint32_t Generation() const { return generation_; }
  bool Contains(int32_t id) const { return id >= 0 && id < count_; }

  std::string_view Label(int32_t id) const {
    const Node& n = At(id);
    return {labels_.data() + n.labelOffset, n.labelLength};
  }
  int32_t Link(int32_t id) const { return At(id).link; }
  int32_t Level(int32_t id) const { return At(id).level; }
  int32_t Parent(int32_t id) const { return At(id).parent; }
  int32_t NextSibling(int32_t id) const { return At(id).nextSibling; }
  // Position among the parent's children (or among the top-level nodes), from 0.
  int32_t Row(int32_t id) const { return At(id).row; }
  // Children of a node, or top-level nodes for kNone.
  int32_t FirstChild(int32_t parent) const;
  int32_t LastChild(int32_t parent) const;
  int32_t ChildCount(int32_t parent) const;
  // The node after `id` in pre-order, whatever is expanded; kNone after the last.
  int32_t Next(int32_t id) const;
  // The first child of `parent` (top level for kNone), in tree order, labelled exactly `label`.
  int32_t FindChild(int32_t parent, std::string_view label) const;

  // Bytes held by the store's own arrays (capacity, not just use).
  size_t MemoryBytes() const;

 private:
  struct Node {
    uint32_t labelOffset;
    uint32_t labelLength;
    int32_t link;
    int32_t level;
    int32_t parent;
    int32_t firstChild;
    int32_t lastChild;
    int32_t nextSibling;
    int32_t row;
  };
  static constexpr int kBlockBits = 12;
  static constexpr int32_t kBlockSize = int32_t{1} << kBlockBits;

  Node& At(int32_t id) { return blocks_[static_cast<size_t>(id) >> kBlockBits][id & (kBlockSize - 1)]; }
  const Node& At(int32_t id) const { return blocks_[static_cast<size_t>(id) >> kBlockBits][id & (kBlockSize - 1)]; }
  // An index slot: a node (kNone when empty) and the hash of its key, which places the slot and
  // lets a probe pass other keys without reading their nodes.
  struct Slot {
    int32_t id;
    uint32_t hash;
  };
  static uint32_t Hash(int32_t parent, std::string_view label);
  // The slot holding the first node for (parent, label), or the empty slot where it belongs.
  size_t FindSlot(int32_t parent, std::string_view label, uint32_t hash) const;
  // Doubles the table (or creates it) and moves its slots over.
  void GrowIndex();

  // The last node found under a top-level parent and under a deeper one: a run of appended
  // paths asks for the same group and author again and again. A found node stays the first of
  // its label, since nodes are only appended.
  struct Found {
    int32_t parent = kNone;
    int32_t id = kNone;
  };
  mutable Found lastFound_[2];

  std::vector<std::unique_ptr<Node[]>> blocks_;
  std::vector<char> labels_;
  // Open addressing with linear probing, at most three quarters full.
  std::vector<Slot> index_;
  size_t indexed_ = 0;
  int32_t count_ = 0;
  int32_t topFirst_ = kNone;
  int32_t topLast_ = kNone;
  uint32_t generation_ = 0;
};
