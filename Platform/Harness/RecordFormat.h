// Little-endian numbers in byte strings, for the recording file.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace Recording {

template <typename T>
void PutNumber(std::string& bytes, T value) {
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) bytes += char((uint64_t(bits) >> (8 * i)) & 0xFF);
}

// Reads numbers and byte runs in order; every read fails, leaving the position,
// when the bytes run out.
class Reader {
 public:
  explicit Reader(const std::string& bytes, size_t at = 0) : bytes_(bytes), at_(at) {}

  template <typename T>
  bool Number(T& value) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      bits |= uint64_t(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    }
    value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    at_ += sizeof(T);
    return true;
  }

  bool Bytes(size_t count, std::string& out) {
    if (bytes_.size() - at_ < count) return false;
    out.assign(bytes_, at_, count);
    at_ += count;
    return true;
  }

  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t Position() const { return at_; }

 private:
  const std::string& bytes_;
  size_t at_;
};

// The size of an event's data after its one-byte tag (see Record.h); npos for an
// unknown tag.
inline size_t EventSize(char tag) {
  switch (tag) {
    case 'K':
      return 1 + 2;
    case 'M':
      return 8 + 4 + 8 + 8 + 4 + 4 + 4;
    case 'N':
      return 0;
    case 'Q':
    case 'C':
      return 8;
    case 'B':
      return 4;
    default:
      return std::string::npos;
  }
}

}  // namespace Recording
