/*
 * Drives the score upload and the top list over real HTTP, once per store kind. A test posts form
 * fields and then looks from two sides: at the list the server answers, parsed by backend_text,
 * and at the rows in the store, read past the server. The fixture gives each test a new store and
 * no upload limit, so row counts are exact. A restart keeps the store but builds a new server,
 * which separates what was saved from what was held in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/backend_text.h"
#include "platform/net/form_encoding.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Rows = std::vector<std::pair<std::string, std::int32_t>>;

// The order matters: tests below reach ip as element 3 and ua as element 4. The score is text so
// that malformed numbers can be sent too.
Fields Upload(const std::string& player, const std::string& score) {
  return {{"video_game_id", "29"},
          {"player", player},
          {"score", score},
          {"ip", "203.0.113.7"},
          {"ua", "android"}};
}

class ScoreRoutesTest : public StoreServerTest {
 protected:
  // Gives -1 when no answer arrived at all, so a comparison with a status fails instead of reading
  // an empty result.
  int Submit(const Fields& fields) {
    const auto res = PostForm("/video_games/score/save", EncodeForm(fields));
    return res ? res->status : -1;
  }

  // The top list as the game reads it.
  Rows Top() {
    const auto res = client_->Get("/video_games/topscore/29");
    // ASSERT_TRUE returns void and cannot be used in a function that returns Rows, hence this
    // check and the early return.
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    if (backend_text::IsEmptyLeaderboardAnswer(res->body)) {
      EXPECT_EQ(res->body, "[]");
      return {};
    }
    Rows rows;
    for (const Score& s : backend_text::ParseLeaderboard(res->body).scores) {
      rows.emplace_back(*s.player, s.score);
    }
    return rows;
  }

  // Opens the store a second time beside the running server, so the count is of saved rows and not
  // of the list, which stops at 20.
  std::int64_t Stored() { return OpenStore()->ScoreCount(29); }
};

POURLY_ON_EVERY_STORE(ScoreRoutesTest);

TEST_P(ScoreRoutesTest, EmptyListIsBrackets) {
  const auto res = client_->Get("/video_games/topscore/29");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "[]");
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
}

TEST_P(ScoreRoutesTest, UploadAnswersWithAConfirmationAndTheListShowsIt) {
  const auto res = PostForm("/video_games/score/save", EncodeForm(Upload("Ann Lee", "12")));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"status":"saved"})");
  EXPECT_EQ(Top(), (Rows{{"Ann Lee", 12}}));
}

TEST_P(ScoreRoutesTest, TopTwentyHighestFirstTiesInSubmissionOrder) {
  ASSERT_EQ(Submit(Upload("First", "7")), 200);
  // P0 to P23 get scores 2 to 25, so P5 ties with First and Second at 7.
  for (int i = 0; i < 24; ++i)
    ASSERT_EQ(Submit(Upload("P" + std::to_string(i), std::to_string(i + 2))), 200);
  ASSERT_EQ(Submit(Upload("Second", "7")), 200);

  const Rows top = Top();
  ASSERT_EQ(top.size(), 20u);
  EXPECT_EQ(top.front(), (Rows::value_type{"P23", 25}));
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].second, top[i].second);
  // Scores 25 down to 8 fill 18 places; the two 7s from earlier uploads come
  // before the later one.
  EXPECT_EQ(top[18], (Rows::value_type{"First", 7}));
  EXPECT_EQ(top[19], (Rows::value_type{"P5", 7}));
  // The limit of 20 applies to reading only. Second, the third 7, would be place 21 and is missing
  // from the list, but its row is stored.
  EXPECT_EQ(Stored(), 26);
}

TEST_P(ScoreRoutesTest, EachNameKeepsItsBestAndTheListRefreshes) {
  struct Step {
    std::string player;
    std::string score;
    Rows top;  // the list after the upload
  };
  // The steps build on each other in one store. Names are case-sensitive, so Ann and ann have a
  // row each.
  const Step steps[] = {
      {"Ann", "3", {{"Ann", 3}}},
      {"Ann", "9", {{"Ann", 9}}},
      {"Ann", "5", {{"Ann", 9}}},  // lower: kept out, still answered as saved
      {"Bo", "4", {{"Ann", 9}, {"Bo", 4}}},
      {"Bo", "9", {{"Ann", 9}, {"Bo", 9}}},   // reached 9 after Ann
      {"Ann", "9", {{"Ann", 9}, {"Bo", 9}}},  // equal: Ann keeps her earlier place
      {"ann", "2", {{"Ann", 9}, {"Bo", 9}, {"ann", 2}}},
      {"Bo", "10", {{"Bo", 10}, {"Ann", 9}, {"ann", 2}}},
  };
  for (const Step& step : steps) {
    const auto res =
        PostForm("/video_games/score/save", EncodeForm(Upload(step.player, step.score)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"status":"saved"})");
    // Reading after every upload also fills the server's cached list, so a list not dropped after
    // a change would show up as the previous step's rows.
    EXPECT_EQ(Top(), step.top) << step.player << " " << step.score;
  }
  EXPECT_EQ(Stored(), 3);
  RestartServer();
  // The new server has nothing cached, so the order must come from the store alone.
  EXPECT_EQ(Top(), (Rows{{"Bo", 10}, {"Ann", 9}, {"ann", 2}}));
}

TEST_P(ScoreRoutesTest, ScoresOutsideTheGamesProgressAreRefused) {
  // Progress runs from 2 (the first level won) to 51 (all 50 won).
  struct Case {
    const char* score;
    int status;
  };
  const Case cases[] = {{"1", 400},          {"2", 200},           {"51", 200},
                        {"52", 400},         {"0", 400},           {"-2", 400},
                        {"2147483647", 400}, {"-2147483648", 400}, {"99999999999", 400},
                        {"abc", 400},        {"3.0", 400}};
  int saved = 0;
  for (const Case& c : cases) {
    // The number moves on only after an accepted score: 2 is saved as Range 100 and 51 as Range
    // 101. Under one name they would share a row and the final count would be too low.
    const std::string player = "Range " + std::to_string(saved + 100);
    const auto res = PostForm("/video_games/score/save", EncodeForm(Upload(player, c.score)));
    ASSERT_TRUE(res) << c.score;
    EXPECT_EQ(res->status, c.status) << c.score << " -> " << res->body;
    if (c.status == 200) ++saved;
    // Only whole numbers of at most 10 characters must be answered with the range. 2147483647 is
    // checked; -2147483648 and 99999999999 have 11 characters and are left out.
    if (c.status == 400 &&
        std::string_view(c.score).find_first_not_of("-0123456789") == std::string_view::npos &&
        std::string_view(c.score).size() < 11) {
      EXPECT_EQ(res->body, "score must be 2 to 51 for this game\n") << c.score;
    }
  }
  EXPECT_EQ(Stored(), saved);
}

TEST_P(ScoreRoutesTest, ScoresSurviveARestart) {
  ASSERT_EQ(Submit(Upload("Ann", "3")), 200);
  RestartServer();
  EXPECT_EQ(Top(), (Rows{{"Ann", 3}}));
}

TEST_P(ScoreRoutesTest, AcceptsTheEdgesOfEachField) {
  Fields noIp = Upload("Bo", "3");
  noIp[3].second = "";  // the game has not learned its address yet
  // An address cut from a registry answer of another shape keeps a closing quote.
  Fields quotedIp = Upload("Cy", "2");
  quotedIp[3].second = "127.0.0.1\"";
  // Two spaces are a valid name of the shortest length, and 20 characters is the longest. The five
  // names differ, so each upload adds a row.
  const Fields good[] = {Upload("  ", "2"), Upload("ABCDEFGHIJ0123456789", "31"),
                         Upload("Al", "30"), noIp, quotedIp};
  for (const Fields& f : good) EXPECT_EQ(Submit(f), 200) << EncodeForm(f);
  EXPECT_EQ(Stored(), 5);
}

TEST_P(ScoreRoutesTest, RejectsBadFieldsWithAReasonAndStoresNothing) {
  struct Case {
    std::string body;
    std::string reason;  // part of the answer text
  };
  // Replaces one value in an otherwise valid form, so a refusal can only be due to that field.
  const auto with = [](const std::string& key, const std::string& value) {
    Fields f = Upload("Ann", "12");
    for (auto& [k, v] : f) {
      if (k == key) v = value;
    }
    return EncodeForm(f);
  };
  const auto without = [](const std::string& key) {
    Fields f = Upload("Ann", "12");
    std::erase_if(f, [&](const auto& kv) { return kv.first == key; });
    return EncodeForm(f);
  };
  // The length of a name is judged before its characters: the DROP TABLE name is 25 long and gets
  // the length reason, while a' OR '1'='1 has 12 and reaches the character check. A repeated field
  // is refused even when both values agree.
  const Case cases[] = {
      {with("video_game_id", "30"), "unknown video_game_id"},
      {with("video_game_id", "29x"), "unknown video_game_id"},
      {with("video_game_id", ""), "unknown video_game_id"},
      {with("player", "A"), "2 to 20"},
      {with("player", "ABCDEFGHIJ0123456789K"), "2 to 20"},
      {with("player", "Ann-Marie"), "letters, digits and spaces"},
      {with("player", "Jos\xc3\xa9"), "letters, digits and spaces"},
      {with("player", "x'); DROP TABLE scores;--"), "2 to 20"},
      {with("player", "a' OR '1'='1"), "letters, digits and spaces"},
      {with("score", "4.5"), "score"},
      {with("score", "2147483648"), "32-bit"},
      {with("score", "-2147483649"), "32-bit"},
      {with("score", "99999999999"), "score"},
      {with("score", ""), "score"},
      {with("score", " 42"), "score"},
      {with("score", "+42"), "score"},
      {with("score", "030"), "leading zero"},
      {with("score", "007"), "leading zero"},
      {with("ip", "1.2.3.4\n"), "ip"},
      {with("ua", ""), "ua is empty"},
      {without("video_game_id"), "missing field video_game_id"},
      {without("player"), "missing field player"},
      {without("score"), "missing field score"},
      {without("ip"), "missing field ip"},
      {without("ua"), "missing field ua"},
      {with("player", "Ann") + "&player=Bob", "more than once"},
      {with("player", "Ann") + "&player=Ann", "more than once"},
      {"", "missing field"},
  };
  for (const Case& c : cases) {
    const auto res = PostForm("/video_games/score/save", c.body);
    ASSERT_TRUE(res) << c.body;
    EXPECT_EQ(res->status, 400) << c.body;
    EXPECT_NE(res->body.find(c.reason), std::string::npos) << c.body << " -> " << res->body;
  }
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(Top(), Rows{});
}

TEST_P(ScoreRoutesTest, SqlLookingValuesAreStoredAsText) {
  // Names may hold only letters, digits and spaces, but that still spells SQL;
  // ip and ua take any printable text.
  struct Case {
    std::string player;
    std::string ip;
    std::string ua;
  };
  const Case cases[] = {
      {"DROP TABLE scores", "1' OR '1'='1", "'); DROP TABLE scores;--"},
      {"1 OR 1", "$1", "\\'; SELECT pg_sleep(5);--"},
      {"SELECT  FROM devices", "127.0.0.1\"", "' || (SELECT version()) || '"},
  };
  int score = 2;
  for (const Case& c : cases) {
    // Rising scores fix both orders used below: the top list shows the cases backwards, the query
    // in the order they were sent.
    Fields f = Upload(c.player, std::to_string(score++));
    f[3].second = c.ip;
    f[4].second = c.ua;
    ASSERT_EQ(Submit(f), 200) << c.player;
  }
  EXPECT_EQ(Top(), (Rows{{"SELECT  FROM devices", 4}, {"1 OR 1", 3}, {"DROP TABLE scores", 2}}));
  Table stored;
  for (const Case& c : cases) stored.push_back({c.player, c.ip, c.ua});
  // Queried past the server because the top list does not carry ip and ua. The text must match
  // exactly, double space included.
  EXPECT_EQ(Sql("SELECT player, ip, ua FROM scores ORDER BY score"), stored);
}

TEST_P(ScoreRoutesTest, FieldsInTheQueryStringDoNotCount) {
  const auto res =
      client_->Post("/video_games/score/save?video_game_id=29&player=Ann&score=2&ip=&ua=android",
                    "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
}

TEST_P(ScoreRoutesTest, RequiresAFormBody) {
  // The same body is valid as a form; only the content type differs, and nothing may be stored.
  const auto res =
      client_->Post("/video_games/score/save", EncodeForm(Upload("Ann", "2")), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 415);
  EXPECT_EQ(Stored(), 0);
}

TEST_P(ScoreRoutesTest, ConcurrentUploadsAndReadsAllLand) {
  constexpr int kThreads = 8;
  constexpr int kEach = 20;
  std::vector<std::thread> threads;
  std::atomic<int> failures = 0;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port_);
      for (int i = 0; i < kEach; ++i) {
        // Names run from T0 0 to T7 19 without a repeat, since a repeated name would share a row
        // and lower the count of 160.
        const auto body = EncodeForm(
            Upload("T" + std::to_string(t) + " " + std::to_string(i), std::to_string(i + 2)));
        const auto up =
            client.Post("/video_games/score/save", body, "application/x-www-form-urlencoded");
        // Reading between uploads makes the cached list be filled and dropped while other threads
        // write.
        const auto read = client.Get("/video_games/topscore/29");
        if (!up || up->status != 200 || !read || read->status != 200) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Stored(), kThreads * kEach);
  const Rows top = Top();
  ASSERT_EQ(top.size(), 20u);
  // Each thread's last score is 19 + 2 = 21, so eight names share the highest score.
  EXPECT_EQ(top.front().second, kEach + 1);
}

}  // namespace
}  // namespace pourly::server
