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

  const uint64_t hash = Hash(parent, label);
  const size_t slot = FindSlot(parent, label, hash);
  const bool firstOfKey = index_.empty() || index_[slot] == kNone;

  if ((count_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Node[]>(kBlockSize));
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
  ++count_;

  if (firstOfKey) {
    if ((indexed_ + 1) * 2 > index_.size()) {
      GrowIndex(id);
    } else {
      index_[slot] = id;
      ++indexed_;
    }
  }
  return id;
}

void TTreeStore::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  labels_.clear();
  labels_.shrink_to_fit();
  index_.clear();
  index_.shrink_to_fit();
  indexed_ = 0;
  count_ = 0;
  topFirst_ = kNone;
  topLast_ = kNone;
  ++generation_;
}

std::string_view TTreeStore::Label(int32_t id) const {
  const Node& n = At(id);
  return {labels_.data() + n.labelOffset, n.labelLength};
}

int32_t TTreeStore::FirstChild(int32_t parent) const { return parent == kNone ? topFirst_ : At(parent).firstChild; }

int32_t TTreeStore::LastChild(int32_t parent) const { return parent == kNone ? topLast_ : At(parent).lastChild; }

int32_t TTreeStore::ChildCount(int32_t parent) const {
  const int32_t last = LastChild(parent);
  return last == kNone ? 0 : At(last).row + 1;
}

int32_t TTreeStore::Next(int32_t id) const {
  if (At(id).firstChild != kNone) return At(id).firstChild;
  for (int32_t n = id; n != kNone; n = At(n).parent) {
    if (At(n).nextSibling != kNone) return At(n).nextSibling;
  }
  return kNone;
}

int32_t TTreeStore::FindChild(int32_t parent, std::string_view label) const {
  if (index_.empty()) return kNone;
  return index_[FindSlot(parent, label, Hash(parent, label))];
}

uint64_t TTreeStore::Hash(int32_t parent, std::string_view label) {
  // FNV-1a over the parent and the label bytes, then a final mix so the low bits spread well.
  uint64_t h = 14695981039346656037ull ^ static_cast<uint32_t>(parent);
  h *= 1099511628211ull;
  for (char c : label) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

size_t TTreeStore::FindSlot(int32_t parent, std::string_view label, uint64_t hash) const {
  if (index_.empty()) return 0;
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const int32_t id = index_[i];
    if (id == kNone) return i;
    const Node& n = At(id);
    if (n.parent == parent && n.labelLength == label.size() &&
        std::memcmp(labels_.data() + n.labelOffset, label.data(), label.size()) == 0)
      return i;
  }
}

void TTreeStore::GrowIndex(int32_t newHead) {
  // Every key keeps its first node, so the new table holds the same nodes plus the new one.
  std::vector<int32_t> heads;
  heads.reserve(indexed_ + 1);
  for (int32_t id : index_) {
    if (id != kNone) heads.push_back(id);
  }
  heads.push_back(newHead);
  index_.assign(index_.empty() ? 16 : index_.size() * 2, kNone);
  const size_t mask = index_.size() - 1;
  for (int32_t id : heads) {
    const std::string_view label = Label(id);
    size_t i = Hash(At(id).parent, label) & mask;
    while (index_[i] != kNone) i = (i + 1) & mask;
    index_[i] = id;
  }
  indexed_ = heads.size();
}

size_t TTreeStore::MemoryBytes() const {
  return blocks_.size() * (sizeof(Node) * kBlockSize + sizeof(blocks_[0])) + labels_.capacity() +
         index_.capacity() * sizeof(int32_t);
}
