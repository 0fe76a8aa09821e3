/*
 * Builds a tree by appending and answers walks and label lookups on it. Append writes a fixed-size
 * record into the current block and the label into the byte array, links the node behind its
 * parent's last child, then enters it in the hash table unless its key is already there. FindChild
 * probes the same table through Hash and FindSlot, after trying the node it found last. Ids start
 * at 0 again after Clear, so an id from before may name a different node.
 */
#include "platform/controls/TreeViewStore.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/system/Exceptions.h"

TTreeStore::TTreeStore() = default;
TTreeStore::~TTreeStore() = default;

int32_t TTreeStore::Append(int32_t parent, std::string_view label, int32_t link) {
  if (parent != kNone && !Contains(parent)) throw std::logic_error("tree node out of range");
  if (count_ == std::numeric_limits<int32_t>::max() ||
      label.size() > std::numeric_limits<uint32_t>::max() - labels_.size())
    throw EOutOfResources(u"The tree view cannot hold more nodes");
  // Growing comes before FindSlot because it moves slots, and it keeps some slots empty so that a
  // probe ends. With 16 slots the 13th key triggers it: 13 * 4 = 52 is above 16 * 3 = 48.
  if ((indexed_ + 1) * 4 > index_.size() * 3) GrowIndex();
  if (static_cast<size_t>(count_) == blocks_.size() * kBlockSize) blocks_.push_back(std::make_unique_for_overwrite<Node[]>(kBlockSize));  // Append sets every field
  const uint32_t hash = Hash(parent, label);
  const size_t slot = FindSlot(parent, label, hash);

  const int32_t id = count_;
  Node& n = At(id);
  n.labelOffset = static_cast<uint32_t>(labels_.size());
  n.labelLength = static_cast<uint32_t>(label.size());
  labels_.insert(labels_.end(), label.begin(), label.end());
  n.link = link;
  n.level = parent == kNone ? 0 : At(parent).level + 1;
  n.parent = parent;
  n.firstChild = kNone;
  n.lastChild = kNone;
  n.nextSibling = kNone;
  int32_t& last = parent == kNone ? topLast_ : At(parent).lastChild;
  int32_t& first = parent == kNone ? topFirst_ : At(parent).firstChild;
  n.row = last == kNone ? 0 : At(last).row + 1;
  if (last == kNone) {
    first = id;
  } else {
    At(last).nextSibling = id;
  }
  last = id;
  // Counted only once the record is complete: if storing the label throws, the id is still free
  // and the next call takes it.
  ++count_;

  // Only the first node of a key enters the index, so a lookup finds the first in tree order.
  if (index_[slot].id == kNone) {
    index_[slot] = {id, hash};
    ++indexed_;
  }
  return id;
}

void TTreeStore::Clear() noexcept {
  // Swapping with empty arrays gives the memory back without allocating.
  std::vector<std::unique_ptr<Node[]>>().swap(blocks_);
  std::vector<char>().swap(labels_);
  std::vector<Slot>().swap(index_);
  indexed_ = 0;
  lastFound_[0] = lastFound_[1] = Found{};
  count_ = 0;
  topFirst_ = kNone;
  topLast_ = kNone;
  ++generation_;
}

int32_t TTreeStore::FirstChild(int32_t parent) const { return parent == kNone ? topFirst_ : At(parent).firstChild; }

int32_t TTreeStore::LastChild(int32_t parent) const { return parent == kNone ? topLast_ : At(parent).lastChild; }

int32_t TTreeStore::ChildCount(int32_t parent) const {
  const int32_t last = LastChild(parent);
  return last == kNone ? 0 : At(last).row + 1;
}

int32_t TTreeStore::Next(int32_t id) const {
  if (At(id).firstChild != kNone) return At(id).firstChild;
  // Without children, the walk climbs until the node or an ancestor has a next sibling. If A holds
  // B, B holds C, and D follows A, then C leads up through B and A to D.
  for (int32_t n = id; n != kNone; n = At(n).parent) {
    if (At(n).nextSibling != kNone) return At(n).nextSibling;
  }
  return kNone;
}

int32_t TTreeStore::FindChild(int32_t parent, std::string_view label) const {
  if (index_.empty()) return kNone;
  Found& last = lastFound_[parent == kNone ? 0 : 1];
  if (last.id != kNone && last.parent == parent && Label(last.id) == label) return last.id;
  const int32_t id = index_[FindSlot(parent, label, Hash(parent, label))].id;
  // A miss is not remembered, since a later Append may add that very label.
  if (id != kNone) last = {parent, id};
  return id;
}

uint32_t TTreeStore::Hash(int32_t parent, std::string_view label) {
  // FNV-1a over the parent and the label bytes, then a final mix so that all bits spread.
  uint64_t h = 14695981039346656037ull ^ static_cast<uint32_t>(parent);
  h *= 1099511628211ull;
  for (char c : label) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

size_t TTreeStore::FindSlot(int32_t parent, std::string_view label, uint32_t hash) const {
  // The table size is a power of two, so the mask replaces a modulo. The table must not be empty
  // here: Append grows it first and FindChild returns early.
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.id == kNone) return i;
    if (slot.hash != hash) continue;
    const Node& n = At(slot.id);
    if (n.parent == parent && n.labelLength == label.size() &&
        std::memcmp(labels_.data() + n.labelOffset, label.data(), label.size()) == 0)
      return i;
  }
}

void TTreeStore::GrowIndex() {
  std::vector<Slot> old(index_.empty() ? 16 : index_.size() * 2, Slot{kNone, 0});
  old.swap(index_);
  const size_t mask = index_.size() - 1;
  // The keys in the old table are distinct, so the stored hash is enough to place each slot and no
  // labels are compared.
  for (const Slot& slot : old) {
    if (slot.id == kNone) continue;
    size_t i = slot.hash & mask;
    while (index_[i].id != kNone) i = (i + 1) & mask;
    index_[i] = slot;
  }
}

size_t TTreeStore::MemoryBytes() const {
  return blocks_.size() * (sizeof(Node) * kBlockSize + sizeof(blocks_[0])) + labels_.capacity() +
         index_.capacity() * sizeof(Slot);
}
