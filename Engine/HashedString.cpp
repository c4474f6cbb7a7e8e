#include "Engine/HashedString.h"

namespace {

const uint32_t fnvOffsetBasis = 2166136261u;
const uint32_t fnvPrime = 16777619u;

// 32-bit FNV-1a, then the high half folded into the low half so that short
// tags differ in their low bits too.
uint32_t HashText(const char* text) {
  uint32_t hash = fnvOffsetBasis;
  for (const char* character = text; *character != '\0'; ++character) {
    // Bytes above 127 count as unsigned, whatever the signedness of char.
    hash ^= static_cast<unsigned char>(*character);
    hash *= fnvPrime;
  }
  return hash ^ (hash >> 16);
}

}  // namespace

HashedString::HashedString(const char* text) : hash(HashText(text)) {}
