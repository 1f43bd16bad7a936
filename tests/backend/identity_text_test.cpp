/*
 * Checks how an address is cut out of an identity answer and how the user agent text is built and
 * escaped. One table sends each answer through both cuts, which share the split at the colon but
 * drop a different number of characters at the end; a cut that cannot be made throws
 * std::runtime_error. The user agent tests try the escape alone, then the whole formatter with
 * plain, unusual and empty parts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backend/backend_text.h"

namespace pourly::backend_text {
namespace {

struct IdentityCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique.
  const char* name;
  std::string answer;
  std::optional<std::string> ipLookup;      // nullopt: the handler fails
  std::optional<std::string> registration;  // nullopt: the handler fails
};

class IdentityCutTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityCutTest, CutsAsEachHandlerDoes) {
  const IdentityCase& c = GetParam();
  if (c.ipLookup) {
    EXPECT_EQ(CutIpLookupAnswer(c.answer), *c.ipLookup);
  } else {
    EXPECT_THROW(CutIpLookupAnswer(c.answer), std::runtime_error);
  }
  if (c.registration) {
    EXPECT_EQ(CutRegistrationAnswer(c.answer), *c.registration);
  } else {
    EXPECT_THROW(CutRegistrationAnswer(c.answer), std::runtime_error);
  }
}

// Both cuts take the text between the first and second colon and drop its first character; the
// lookup then drops two at the end, the registration one. For the IPv6 answer that text is "2001
// with its opening quote, which leaves 20 and 200. The lookup therefore needs at least three
// characters there and the registration two.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdentityCutTest,
    ::testing::Values(IdentityCase{"compact", R"({"ip":"203.0.113.7"})", "203.0.113.7",
                                   "203.0.113.7\""},
                      IdentityCase{"any_member_name", R"({"address":"203.0.113.7"})", "203.0.113.7",
                                   "203.0.113.7\""},
                      // An IPv6 address is cut at its own first colon.
                      IdentityCase{"ipv6", R"({"ip":"2001:db8::1"})", "20", "200"},
                      IdentityCase{"empty_value", R"({"ip":""})", "", "\""},
                      IdentityCase{"trailing_newline", "{\"ip\":\"203.0.113.7\"}\n",
                                   "203.0.113.7\"", "203.0.113.7\"}"},
                      IdentityCase{"no_colon", "203.0.113.7", std::nullopt, std::nullopt},
                      IdentityCase{"empty_answer", "", std::nullopt, std::nullopt},
                      IdentityCase{"two_characters_left", R"({"ip":"})", std::nullopt, ""},
                      IdentityCase{"one_character_left", R"({"ip":})", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserAgentTest, ExampleVersionOnAndroid11) {
  EXPECT_EQ(FormatUserAgentString("1.0.3", "11"),
            "Pourly%2f1.0.3+%28Linux%3b+Android+11%29+ExoPlayerLib%2fF2.11");
}

TEST(UserAgentTest, EscapesEverythingButUnreservedCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Escaping goes byte by byte, so a letter of two UTF-8 bytes gives two escapes. A space is the
  // one character that becomes "+", and a real "+" becomes %2b.
  const Case cases[] = {
      {"a b", "a+b"},
      {"AZaz09.-_~*", "AZaz09.-_~*"},
      {"()", "%28%29"},
      {"@&;:<>=?'/\\!#%+$,{}|^[]\"`",
       "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60"},
      {"\xc3\xa9", "%c3%a9"},  // é as UTF-8
      {"\t\x7f", "%09%7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeUserAgent(c.in), c.out) << c.in;
}

TEST(UserAgentTest, UnusualVersionAndReleaseAreEscapedInPlace) {
  EXPECT_EQ(FormatUserAgentString("2.0 beta", "14/QPR"),
            "Pourly%2f2.0+beta+%28Linux%3b+Android+14%2fQPR%29+ExoPlayerLib%2fF2.11");
  // Empty parts are not refused; the fixed text around them stays as it is.
  EXPECT_EQ(FormatUserAgentString("", ""),
            "Pourly%2f+%28Linux%3b+Android+%29+ExoPlayerLib%2fF2.11");
}

}  // namespace
}  // namespace pourly::backend_text
