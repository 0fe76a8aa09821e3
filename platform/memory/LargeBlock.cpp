#include "platform/memory/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

LargeBlock::LargeBlock(std::size_t bytes) : data_(nullptr), size_(0) {
  if (bytes > SIZE_MAX / 2 - kPage) throw std::bad_alloc();
  size_ = (bytes + kPage - 1) / kPage * kPage;
  if (size_ == 0) size_ = kPage;
  // Map one page more and trim, so that the block starts on a 2 MiB boundary.
  const std::size_t mapped = size_ + kPage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kPage - 1) & ~static_cast<std::uintptr_t>(kPage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t tail = start + mapped - (aligned + size_);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size_), tail);
  data_ = reinterpret_cast<void*>(aligned);
  ::madvise(data_, size_, MADV_HUGEPAGE);  // a hint; plain pages when refused
}

LargeBlock::~LargeBlock() {
  if (data_) ::munmap(data_, size_);
}
