// How a form body is read into fields, before any field is checked.
#include <gtest/gtest.h>

#include <string>

#include "server/form_checks.h"

namespace pourly::server {
namespace {

TEST(FormBodyTest, SplitsAtAmpersandsAndTheFirstEquals) {
  struct Case {
    std::string body;
    FormFields fields;
  };
  // Splitting comes before decoding, so "%26" and "%3D" end up inside a value instead of cutting
  // it. Empty pieces vanish: "flag&&b=2&" gives two fields. Repeats keep their place, and a broken
  // escape such as "%zz" stays as text. The NUL case needs its length of 8, since a plain literal
  // would end at the raw zero byte.
  const Case cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"=x&y=", {{"", "x"}, {"y", ""}}},
      {"a=1&a=1", {{"a", "1"}, {"a", "1"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"flag&&b=2&", {{"flag", ""}, {"b", "2"}}},
      {"n%61me=J%C3%A9+r%20x", {{"name", "J\xc3\xa9 r x"}}},
      {"a=%2B%26%3D%25", {{"a", "+&=%"}}},
      {"a=%zz%4", {{"a", "%zz%4"}}},
      {std::string("a=%00b\0c", 8), {{"a", std::string("\0b\0c", 4)}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ParseFormBody(c.body), c.fields);
  }
}

TEST(FormBodyTest, ARepeatedFieldIsRefusedEvenWithTheSameValue) {
  for (const char* body : {"player=Ann&player=Ann", "player=Ann&player=Bob"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(RequireField(ParseFormBody(body), "player"), FormError);
  }
  EXPECT_EQ(RequireField(ParseFormBody("player=Ann&other=Ann"), "player"), "Ann");
}

TEST(FormBodyTest, NumbersHaveOneSpelling) {
  for (const char* text : {"0", "7", "-7", "2147483647", "-2147483648"}) {
    // Printing the number back must give the same text, which shows that both ends of the 32-bit
    // range survive.
    EXPECT_EQ(std::to_string(CheckInt32(text, "score")), text);
  }
  for (const char* text : {"00", "07", "-07", "-0", "030"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(CheckInt32(text, "score"), FormError);
  }
}

}  // namespace
}  // namespace pourly::server
