/*
 * Pins down how the leaderboard answer is cut into names and scores, including where this differs
 * from real JSON parsing. Most answers go through Parse, which turns a result into plain pairs and
 * a failure into nullopt, so one table covers both. Other tests pass ParseLeaderboard a callback
 * and check which lines it gets before a failure. The empty-board rule and the number parser are
 * tested directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend_text.h"

namespace pourly::backend_text {
namespace {

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

// A std::runtime_error is the expected way to fail; another exception type escapes and fails the
// test. Rows read before a failure are dropped, so one bad row costs the whole board.
std::optional<Rows> Parse(const std::string& answer) {
  try {
    Rows rows;
    // The loop keeps the returned object alive because scores is a data member of it. An accessor
    // returning a reference into the temporary might not give that guarantee.
    for (const Score& s : ParseLeaderboard(answer).scores) {
      rows.emplace_back(s.player.value_or("<absent>"), s.score);
    }
    return rows;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

struct BoardCase {
  // This becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string answer;
  std::optional<Rows> rows;  // nullopt: the parse fails
};

class LeaderboardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(LeaderboardTest, Parses) {
  EXPECT_EQ(Parse(GetParam().answer), GetParam().rows);
}

// Spacing outside the rows matters: one space or newline after the last bracket fails the answer.
// Numbers are looser than JSON, so +5 and " -7 " pass. In missing_player_key, [{"name":" is ten
// characters long, so reading from the eleventh happens to give Ann. In space_before_comma the
// second player is lost without an error.
INSTANTIATE_TEST_SUITE_P(
    Answers, LeaderboardTest,
    ::testing::Values(
        BoardCase{"example", R"([{"player":"Ann","score":42},{"player":"Bo","score":7}])",
                  Rows{{"Ann", 42}, {"Bo", 7}}},
        BoardCase{"one_row", R"([{"player":"Ann","score":42}])", Rows{{"Ann", 42}}},
        BoardCase{
            "names_with_spaces_and_signs",
            R"([{"player":"Ann Lee","score":+5},{"player":"Bo","score": -7 },{"player":"Cy","score":0}])",
            Rows{{"Ann Lee", 5}, {"Bo", -7}, {"Cy", 0}}},
        BoardCase{"range_limits",
                  R"([{"player":"Max","score":2147483647},{"player":"Min","score":-2147483648}])",
                  Rows{{"Max", 2147483647}, {"Min", -2147483648}}},
        // Without the key the name is read from the eleventh character on.
        BoardCase{"missing_player_key", R"([{"name":"Ann","score":42}])", Rows{{"Ann", 42}}},
        BoardCase{"above_32_bits", R"([{"player":"Ann","score":2147483648}])", std::nullopt},
        BoardCase{"below_32_bits", R"([{"player":"Ann","score":-2147483649}])", std::nullopt},
        BoardCase{"trailing_space", R"([{"player":"Ann","score":42}] )", std::nullopt},
        BoardCase{"trailing_newline", "[{\"player\":\"Ann\",\"score\":42}]\n", std::nullopt},
        BoardCase{"quoted_score", R"([{"player":"Ann","score":"42"}])", std::nullopt},
        BoardCase{"score_not_last", R"([{"player":"Ann","score":42,"at":1}])", std::nullopt},
        BoardCase{"no_score_member", R"([{"player":"Ann"}])", std::nullopt},
        BoardCase{"name_without_closing_quote", R"([{"player":"Ann,"score":1}])", std::nullopt},
        BoardCase{"last_row_without_brace", R"([{"player":"Ann","score":42])", std::nullopt},
        BoardCase{"space_after_comma",
                  R"([{"player":"Ann","score":42}, {"player":"Bo","score":7}])",
                  Rows{{"Ann", 42}, {"Bo", 7}}},
        // Rows are only cut at "},": a space before the comma merges them into one.
        BoardCase{"space_before_comma",
                  R"([{"player":"Ann","score":42} ,{"player":"Bo","score":7}])", Rows{{"Ann", 42}}},
        BoardCase{"garbage", "<html>oops</html>", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The two characters "[]" anywhere make the board count as empty, even inside a player's name. A
// space between the brackets is enough to defeat the match.
TEST(LeaderboardTest, EmptyRuleMatchesBracketsAnywhere) {
  EXPECT_TRUE(IsEmptyLeaderboardAnswer("[]"));
  EXPECT_TRUE(IsEmptyLeaderboardAnswer(R"([{"player":"a[]b","score":42}])"));
  EXPECT_FALSE(IsEmptyLeaderboardAnswer(R"([{"player":"Ann","score":42}])"));
  EXPECT_FALSE(IsEmptyLeaderboardAnswer("[ ]"));
}

// Each row gives two lines, the name and then the score as text.
TEST(LeaderboardTest, TraceShowsEachNameAndScoreText) {
  std::vector<std::string> lines;
  ParseLeaderboard(R"([{"player":"Ann","score":42},{"player":"Bo","score":7}])",
                   [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "scoressssssssssssss:player: Ann", "EndPoint scoressssssssssssss:score: 42",
                       "scoressssssssssssss:player: Bo", "EndPoint scoressssssssssssss:score: 7"}));
}

TEST(LeaderboardTest, TraceStopsAtTheFailingRowAndTheErrorNamesIt) {
  std::vector<std::string> lines;
  try {
    ParseLeaderboard(R"([{"player":"Ann","score":42},{"player":"Bo","score":"7"}])",
                     [&](const std::string& line) { lines.push_back(line); });
    FAIL() << "a quoted score must fail";
  } catch (const std::runtime_error& e) {
    // Rows are counted from 1 in the message, so Bo's row is row 2.
    EXPECT_NE(std::string(e.what()).find("row 2"), std::string::npos) << e.what();
  }
  // Two lines come from Ann and two from Bo: the score text is logged before it is converted, so
  // the trace shows the very text that failed, quotes included.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "EndPoint scoressssssssssssss:score: \"7\"");
}

// A row whose score member is cut short fails before its name is logged; a last row without
// its brace fails after.
TEST(LeaderboardTest, ARowTooShortForAScoreFailsBeforeItsNameIsLogged) {
  struct Case {
    const char* answer;
    std::vector<std::string> trace;
  } cases[] = {
      {R"([{"player":"Ann","score":42},{"player":"Bo","score")",
       {"scoressssssssssssss:player: Ann", "EndPoint scoressssssssssssss:score: 42"}},
      {R"([{"player":"Bo","score":7])", {"scoressssssssssssss:player: Bo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The callback fills this list as the parse runs, so the lines logged before the exception are
    // still here to compare.
    std::vector<std::string> lines;
    EXPECT_THROW(
        ParseLeaderboard(c.answer, [&](const std::string& line) { lines.push_back(line); }),
        std::runtime_error);
    EXPECT_EQ(lines, c.trace);
  }
}

TEST(ParseInt32Test, AcceptsSpaceAndOneSignOnly) {
  EXPECT_EQ(ParseInt32(" \t42\r\n"), 42);
  EXPECT_EQ(ParseInt32("-0"), 0);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32(" 2147483647"), 2147483647);
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int, and
  // the minus sign applies only after the literal is read.
  EXPECT_EQ(ParseInt32("-2147483648 "), -2147483647 - 1);
  // These cover missing digits, doubled signs, inner spaces, other notations and trailing text.
  // The limits are each passed by one, and the twenty nines exceed even 64 bits, so a wrapped
  // result cannot slip through.
  for (const char* bad : {"", " ", "+", "--1", "+-1", "4 2", "0x10", "1e3", "42]", "2147483648",
                          "-2147483649", "99999999999999999999"}) {
    EXPECT_THROW(ParseInt32(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace pourly::backend_text
