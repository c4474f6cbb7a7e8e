// A 32-bit hash of a text, used to compare actor tags. The text is not kept:
// two HashedStrings are equal when their hashes are.
#pragma once

#include <cstdint>

class HashedString {
 public:
  // `text` is zero-terminated.
  explicit HashedString(const char* text);

  uint32_t GetHash() const { return hash; }
  bool operator==(const HashedString& other) const { return hash == other.hash; }
  bool operator!=(const HashedString& other) const { return hash != other.hash; }

 private:
  uint32_t hash;
};
