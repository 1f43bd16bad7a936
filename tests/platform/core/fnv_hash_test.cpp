#include "platform/core/fnv_hash.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

// The published FNV-1a values, so that seeds and pinned hashes stay what they were.
TEST(FnvHashTest, MatchesTheStandardValuesAndFeedsWordsLowByteFirst) {
  struct Case {
    const char* text;
    uint32_t h32;
    uint64_t h64;
  };
  const Case cases[] = {
      {"", 0x811c9dc5u, 0xcbf29ce484222325ull},
      {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
      {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fnv1a<uint32_t> h32;
    Fnv1a<uint64_t> h64;
    h32.Add(std::string_view(c.text));
    h64.Add(std::string_view(c.text));
    EXPECT_EQ(h32.value(), c.h32);
    EXPECT_EQ(h64.value(), c.h64);
  }
  Fnv1a<uint64_t> bytes, word;
  bytes.Add(std::string_view("abcd"));
  word.Add(uint32_t{0x64636261});
  EXPECT_EQ(word.value(), bytes.value());
}

}  // namespace
}  // namespace pourly
