#pragma once
// Memory for big tables and pixel frames, mapped straight from the system in whole 2 MiB
// pages where it offers them (a large document then fills its tables with a few hundred page
// faults instead of tens of thousands), in plain pages otherwise. Never zeroed by us: fresh
// mappings read as zero and untouched pages cost nothing.
#include <cstddef>

class LargeBlock {
 public:
  static constexpr std::size_t kPage = std::size_t{2} << 20;

  // At least `bytes` bytes, rounded up to whole 2 MiB pages; std::bad_alloc when refused.
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept : data_(other.data_), size_(other.size_) { other.data_ = nullptr; }
  LargeBlock& operator=(LargeBlock&&) = delete;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  template <class T>
  T* As() const {
    return static_cast<T*>(data_);
  }
  std::size_t Size() const { return size_; }

 private:
  void* data_;
  std::size_t size_;
};
