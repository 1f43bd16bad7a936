/*
 * Checks how the two ad tag lists are cut out of a game-data answer and how JSON string escapes
 * are resolved. Whole answers go through the regular and the reward reader, and the outcome is
 * reduced to plain URLs or "no value" so that both can be compared alike. The cut works on text
 * and does not parse JSON, so several expected URLs are shorter or longer than the JSON value.
 * Answers that cannot be cut must throw.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/backend_text.h"

namespace pourly::backend_text {
namespace {

using Urls = std::vector<std::string>;

// A game-data answer with the two lists written as given.
std::string Answer(const std::string& regular, const std::string& reward) {
  // The regular list comes before the reward list, an order the regular reader depends on. Both
  // arguments are pasted in unchecked, so a case can pass any spacing or escapes.
  return R"({"game":[{"id":29,"name":"Pourly","device":"android"}],"score":[],"tags_regular":)" +
         regular + R"(,"tags_reward":)" + reward + "}";
}

// What a handler delivers, as text: nullopt for "no value", else the URLs.
struct Delivered {
  std::optional<Urls> urls;
  std::string emptyLog;
};

// The pointer to member picks the list, which lets one helper serve both record types.
template <class Record, class List>
Delivered Collect(const TagListResult<Record>& result, List Record::*list) {
  // The record may be read only when there is a value; without one, the error line is the result.
  if (!result.hasValue()) return {std::nullopt, result.emptyLog};
  Urls urls;
  // The marker keeps an absent tag apart from an empty one in a failed comparison.
  for (const auto& t : (*result.record).*list) urls.push_back(t.tag.value_or("<absent>"));
  return {urls, {}};
}

Delivered Regular(const std::string& answer) {
  return Collect(ReadRegularTags(answer), &RegualTagsCustom::tags_regular);
}

Delivered Reward(const std::string& answer) {
  return Collect(ReadRewardTags(answer), &RewardTagsCustom::tags_reward);
}

struct TagCase {
  const char* name;
  std::string answer;
  // An empty optional means that no value is delivered, while an empty vector means a record whose
  // list has no entries. The cases rely on this difference.
  std::optional<Urls> regular;  // what the regular handler delivers
  std::optional<Urls> reward;   // what the reward handler delivers
};

class TagListTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagListTest, DeliversTheCutTags) {
  const TagCase& c = GetParam();
  EXPECT_EQ(Regular(c.answer).urls, c.regular);
  EXPECT_EQ(Reward(c.answer).urls, c.reward);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TagListTest,
    ::testing::Values(
        TagCase{
            "three_compact_tags",
            Answer(
                R"([{"tag":"http://a.example/1"},{"tag":"http://a.example/2"},{"tag":"https://a.example/3?x={UA}"}])",
                R"([{"tag":"http://r.example/1"},{"tag":"http://r.example/2"}])"),
            Urls{"http://a.example/1", "http://a.example/2", "https://a.example/3?x={UA}"},
            Urls{"http://r.example/1", "http://r.example/2"}},
        TagCase{"escaped_slashes",
                Answer(R"([{"tag":"http:\/\/a.example\/v?ip={IP}"}])",
                       R"([{"tag":"http:\/\/r.example\/v"}])"),
                Urls{"http://a.example/v?ip={IP}"}, Urls{"http://r.example/v"}},
        // Escapes before "tags_reward" shrink the text; the reward list must stay whole.
        TagCase{
            "escapes_in_every_regular_url",
            Answer(
                R"([{"tag":"http:\/\/a.example\/1?a=\u0031"},{"tag":"http:\/\/a.example\/2?b=\"q\""}])",
                R"([{"tag":"http:\/\/r.example\/long\/path"},{"tag":"http:\/\/r.example\/2"}])"),
            Urls{"http://a.example/1?a=1", "http://a.example/2?b=\"q\""},
            Urls{"http://r.example/long/path", "http://r.example/2"}},
        TagCase{"comma_in_url", Answer(R"([{"tag":"http://a.example/v?a=1,2&b=http://x"}])", "[]"),
                Urls{"http://a.example/v?a", "http://x"}, std::nullopt},
        TagCase{"member_after_url",
                Answer(R"([{"tag":"http://a.example/v","id":1}])",
                       R"([{"id":2,"tag":"http://r.example/v"}])"),
                Urls{"http://a.example/"}, Urls{"http://r.example/v"}},
        TagCase{"white_space_between_objects",
                Answer(R"([{"tag":"http://a.example/1"} , {"tag":"http://a.example/2"}])",
                       "[{\"tag\":\"http://r.example/1\"}\n]"),
                Urls{"http://a.example/1\"", "http://a.example/2"}, Urls{"http://r.example/1\""}},
        TagCase{"empty_lists", Answer("[]", "[]"), std::nullopt, std::nullopt},
        TagCase{"objects_without_http", Answer(R"([{"tag":"ftp://a.example"}])", R"([{}])"), Urls{},
                Urls{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The error line names the list that was empty, so the two handlers can be told apart in the log.
TEST(TagListTest, EmptyListsComeWithTheirErrorLine) {
  const std::string answer = Answer("[]", "[]");
  EXPECT_EQ(Regular(answer).emptyLog, "ggd: regular ad list is empty");
  EXPECT_EQ(Reward(answer).emptyLog, "ggd: reward ad list is empty");
}

TEST(TagListTest, UnreadableAnswersFailBothHandlers) {
  const std::string good = R"([{"tag":"http://a.example/1"}])";
  // The regular reader needs both list names and fails even when the bad escape sits in the reward
  // list.
  const std::string cases[] = {
      "",
      "<html>502 Bad Gateway</html>",
      R"({"game":[{ "id":29}],"tags_regular":[],"tags_reward":[]})",  // no {"id"
      R"({"game":[{"id":29}],"tags_reward":)" + good + "}",           // no tags_regular
      R"({"game":[{"id":29}],"tags_regular":)" + good + "}",          // no tags_reward
      R"({"game":[{"id":29}],"tags_regular":{"tag":"http://a"},"tags_reward":{}})",      // no "]"
      R"({"game":[{"id":29}],"tags_regular":[],"tags_reward":[{"tag":"http://a\q"}]})",  // bad
                                                                                         // escape
  };
  for (const std::string& answer : cases) {
    EXPECT_THROW(ReadRegularTags(answer), std::runtime_error) << answer;
  }
  // cases[3] is left out because it lacks just "tags_regular", which the reward reader does
  // without.
  for (const std::string& answer : {cases[0], cases[1], cases[2], cases[4], cases[5], cases[6]}) {
    EXPECT_THROW(ReadRewardTags(answer), std::runtime_error) << answer;
  }
}

// The reward reader takes the lists in either order; the regular one needs "tags_reward" to come
// after its own list.
TEST(TagListTest, RewardBeforeRegularFailsTheRegularHandler) {
  const std::string answer =
      R"({"game":[{"id":29}],"tags_reward":[{"tag":"http://r.example/1"}],"tags_regular":[{"tag":"http://a.example/1"}]})";
  EXPECT_THROW(ReadRegularTags(answer), std::runtime_error);
  EXPECT_NO_THROW(ReadRewardTags(answer));
}

TEST(TagListTest, ParseTagArrayKeepsOrderAndSkipsPiecesWithoutHttp) {
  // The input is the inside of the array, without brackets. Its two commas make three pieces, and
  // the middle one has no URL to add.
  const auto record = ParseTagArray(R"({"tag":"http://a/1"},{"x":"y"},{"tag":"http://a/2"})");
  ASSERT_EQ(record->tags_regular.size(), 2u);
  EXPECT_EQ(record->tags_regular[0].tag, "http://a/1");
  EXPECT_EQ(record->tags_regular[1].tag, "http://a/2");
  // Empty text still gives a record, with an empty list, and not a null pointer.
  EXPECT_TRUE(ParseTagArrayReward("").get()->tags_reward.empty());
}

TEST(UnescapeJsonTest, ResolvesStringEscapes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {R"(a\/b\"c\\d)", "a/b\"c\\d"},
      {R"(\n\r\t\b\f)", "\n\r\t\b\f"},
      {R"(\u0041\u00e9\u20AC)", "A\xc3\xa9\xe2\x82\xac"},
      {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},  // a surrogate pair is one character
      {R"(\ud83d!)", "\xef\xbf\xbd!"},          // a lone surrogate is replaced
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeJson(c.in), c.out) << c.in;
}

TEST(UnescapeJsonTest, BrokenEscapesFail) {
  // In turn: an unknown escape letter, too few hex digits, a digit that is not hex, and a
  // backslash with nothing after it.
  for (const char* bad : {R"(\q)", R"(\u12)", R"(\u12G4)", "end\\"}) {
    EXPECT_THROW(UnescapeJson(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace pourly::backend_text
