#pragma once
// Little-endian reads from a byte range with every offset checked. A read outside the range
// throws BadData, which each picture reader turns into its own failure message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace picture {

// Thrown for data that cannot be a picture of the kind being read.
struct BadData {};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Size() const { return bytes_.size(); }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Seek(uint64_t pos) {
    if (pos > bytes_.size()) throw BadData{};
    pos_ = static_cast<size_t>(pos);
  }
  void Skip(uint64_t n) { Seek(pos_ + Need(n)); }

  uint8_t U8() { return Take(1)[0]; }
  uint16_t U16() {
    auto p = Take(2);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  uint32_t U32() {
    auto p = Take(4);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // The next n bytes, which stay owned by the underlying range.
  std::span<const uint8_t> Bytes(uint64_t n) { return Take(n); }

  // A reader over [offset, offset + length) of this range.
  ByteReader Sub(uint64_t offset, uint64_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) throw BadData{};
    return ByteReader(bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(length)));
  }

 private:
  uint64_t Need(uint64_t n) const {
    if (n > Remaining()) throw BadData{};
    return n;
  }
  std::span<const uint8_t> Take(uint64_t n) {
    auto s = bytes_.subspan(pos_, static_cast<size_t>(Need(n)));
    pos_ += s.size();
    return s;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace picture
