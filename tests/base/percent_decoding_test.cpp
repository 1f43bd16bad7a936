/*
 * Checks percent decoding against a table of texts: hex digits of either case decode, while
 * incomplete or non-hex escapes stay as written.
 */
#include "base/percent_decoding.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

TEST(PercentDecodingTest, DecodesEscapesAndLeavesMalformedOnesAsWritten) {
  struct Case {
    const char* text;
    // With Space only a literal plus becomes a space: "a+b%2B" gives "a b+", keeping the plus that
    // came from the escape.
    PlusSign plus;
    const char* decoded;
  };
  const Case cases[] = {
      {"a%20b", PlusSign::Kept, "a b"},
      {"%41%4a%4A", PlusSign::Kept, "AJJ"},
      {"pass%77ord", PlusSign::Kept, "password"},
      {"%2541", PlusSign::Kept, "%41"},  // decoded once, not again
      {"a+b", PlusSign::Kept, "a+b"},
      {"a+b%2B", PlusSign::Space, "a b+"},
      {"100%", PlusSign::Kept, "100%"},
      {"%4", PlusSign::Kept, "%4"},
      {"%4g%zz", PlusSign::Kept, "%4g%zz"},
      {"x%41", PlusSign::Kept, "xA"},  // an escape that ends the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PercentDecoded(c.text, c.plus), c.decoded);
  }
}

}  // namespace
}  // namespace pourly
