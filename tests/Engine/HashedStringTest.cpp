#include "Engine/HashedString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

struct KnownHash {
  const char* text;
  uint32_t hash;
};

void PrintTo(const KnownHash& known, std::ostream* out) { *out << '"' << known.text << '"'; }

class HashedStringValues : public ::testing::TestWithParam<KnownHash> {};

TEST_P(HashedStringValues, HashesToTheKnownValue) {
  EXPECT_EQ(HashedString(GetParam().text).GetHash(), GetParam().hash) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Tags, HashedStringValues,
                         ::testing::Values(KnownHash{"", 0x811C1CD9u},
                                           KnownHash{"fast", 0x0294003Bu},
                                           KnownHash{"slow", 0x6D952F2Du},
                                           KnownHash{"normal", 0xE68B7AD9u},
                                           KnownHash{"endLevel", 0xA99CAD14u}));

// Bytes above 127 count as unsigned, so a tag hashes alike whatever the
// signedness of char: a signed char would XOR in 0xFFFFFFE9 for 0xE9 and give
// 0xEBF360B7, and 0xF9F358BD for 0xFF.
TEST(HashedString, TakesBytesAbove127AsUnsigned) {
  EXPECT_EQ(HashedString("\xE9").GetHash(), 0x6C0B004Fu);
  EXPECT_EQ(HashedString("\xFF").GetHash(), 0x7A0BF845u);
}

TEST(HashedString, ComparesByHashOnly) {
  EXPECT_TRUE(HashedString("fast") == HashedString("fast"));
  EXPECT_FALSE(HashedString("fast") == HashedString("Fast"));
  EXPECT_TRUE(HashedString("slow") != HashedString("normal"));
  // Two texts that share the hash 0xA1BC3BF3 are the same tag as far as the game can tell.
  EXPECT_TRUE(HashedString("glbvs") == HashedString("yacxa"));
}

}  // namespace
