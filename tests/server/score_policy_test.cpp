// What keeps the top list honest: the game's score range, the rate limit per
// caller address, the stored connection address and the move of older
// database files to one row per name.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/build_config.h"
#include "platform/net/form_encoding.h"
#include "server/games.h"
#include "server/upload_rate_limit.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

std::string UploadForm(const std::string& player, const std::string& score,
                       const std::string& ip = "203.0.113.7") {
  return EncodeForm({{"video_game_id", "29"},
                     {"player", player},
                     {"score", score},
                     {"ip", ip},
                     {"ua", "android"}});
}

TEST(GamesTest, LevelCountMatchesTheBuildList) {
  const BuildConfig build = BuildConfig::Load(std::string(POURLY_ASSETS_DIR) + "/build.json");
  int levels = 0;
  for (const std::string& scene : build.scenes) {
    if (!scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos) ++levels;
  }
  const auto game = FindGame(29);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->levelCount, levels) << "assets/build.json and server/games.h disagree";
  EXPECT_EQ(game->lowestScore(), 2);
  EXPECT_EQ(game->highestScore(), levels + 1);
}

TEST(UploadRateLimitTest, BurstThenOnePerIntervalPerAddress) {
  auto now = UploadRateLimit::Clock::time_point{} + std::chrono::hours(1);
  UploadRateLimit limit({6, 3}, [&] { return now; });  // one upload per 10 s, three at once
  using std::chrono::seconds;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(limit.Take("198.51.100.1")) << i;
  EXPECT_EQ(limit.Take("198.51.100.1"), seconds(10));
  EXPECT_FALSE(limit.Take("198.51.100.2"));  // another address has its own bucket

  now += seconds(9);
  EXPECT_EQ(limit.Take("198.51.100.1"), seconds(1));
  now += seconds(1);
  EXPECT_FALSE(limit.Take("198.51.100.1"));
  EXPECT_EQ(limit.Take("198.51.100.1"), seconds(10));

  // An address left alone for a while gets its whole burst back, no more.
  now += std::chrono::minutes(10);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(limit.Take("198.51.100.1")) << i;
  EXPECT_TRUE(limit.Take("198.51.100.1"));
}

TEST(UploadRateLimitTest, ManyAddressesDoNotWipeTheLimitOfOne) {
  // Past a few thousand addresses the limiter sweeps out the ones that have
  // refilled; those still waiting must stay limited.
  auto now = UploadRateLimit::Clock::time_point{};
  UploadRateLimit limit({6, 1}, [&] { return now; });
  ASSERT_FALSE(limit.Take("198.51.100.1"));
  for (int i = 0; i < 10000; ++i) ASSERT_FALSE(limit.Take("10.0." + std::to_string(i)));
  EXPECT_TRUE(limit.Take("198.51.100.1"));
  now += std::chrono::seconds(10);
  for (int i = 0; i < 10000; ++i) ASSERT_FALSE(limit.Take("10.1." + std::to_string(i)));
  EXPECT_FALSE(limit.Take("198.51.100.1"));
}

TEST(UploadRateLimitTest, ZeroPerMinuteIsNoLimitAndBadSettingsThrow) {
  UploadRateLimit none({0, 1});
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(none.Take("198.51.100.1"));
  EXPECT_THROW(UploadRateLimit({-1, 1}), std::invalid_argument);
  EXPECT_THROW(UploadRateLimit({6, 0}), std::invalid_argument);
}

TEST(UploadRateLimitTest, DefaultsLetAPlayerWinLevelsInARow) {
  // A fast player wins a level every 15 s and uploads after each.
  auto now = UploadRateLimit::Clock::time_point{};
  UploadRateLimit limit(UploadRateLimit::Settings{}, [&] { return now; });
  for (int level = 0; level < 30; ++level, now += std::chrono::seconds(15)) {
    EXPECT_FALSE(limit.Take("198.51.100.1")) << level;
  }
}

class ScorePolicyTest : public StoreServerTest {
 protected:
  int Post(httplib::Client& client, const std::string& body) {
    const auto res =
        client.Post("/video_games/score/save", body, "application/x-www-form-urlencoded");
    return res ? res->status : -1;
  }
  std::int64_t Stored() { return OpenStore()->ScoreCount(29); }

  // A store of the same kind as the server's, with `sql` run on it before
  // any server opened it.
  std::string UnopenedStore(const std::string& sql) {
    if (store() == StoreKind::Sqlite) {
      const std::string file = (dir_ / "unopened.db").string();
      SqliteQuery(file, sql);
      return file;
    }
    std::string url;
    NewStore(StoreKind::Postgres, dir_, &url);
    testing::PostgresQuery(url, sql);
    return url;
  }
};

POURLY_ON_EVERY_STORE(ScorePolicyTest);

TEST_P(ScorePolicyTest, UploadsBeyondTheLimitAre429AndStoreNothing) {
  uploadLimit_ = {1, 2};
  RestartServer();
  ASSERT_EQ(Post(*client_, UploadForm("Ann", "5")), 200);
  ASSERT_EQ(Post(*client_, UploadForm("Bo", "6")), 200);

  const auto refused = client_->Post("/video_games/score/save", UploadForm("Cy", "7"),
                                     "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  const std::string retry = refused->get_header_value("Retry-After");
  ASSERT_FALSE(retry.empty());
  EXPECT_GE(std::stoi(retry), 59);
  EXPECT_LE(std::stoi(retry), 60);
  EXPECT_EQ(Stored(), 2);

  // The same server takes uploads from another address.
  httplib::Client other("127.0.0.1", port_);
  other.set_interface("127.0.0.2");
  EXPECT_EQ(Post(other, UploadForm("Cy", "7")), 200);
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Sql("SELECT remote_addr FROM scores WHERE player = 'Cy'"), (Table{{"127.0.0.2"}}));
}

TEST_P(ScorePolicyTest, StoresTheConnectionsAddressBesideTheClaimedOne) {
  ASSERT_EQ(Post(*client_, UploadForm("Ann", "5", "203.0.113.7")), 200);
  ASSERT_EQ(Post(*client_, UploadForm("Bo", "5", "")), 200);
  EXPECT_EQ(Sql("SELECT player, ip, remote_addr FROM scores ORDER BY id"),
            (Table{{"Ann", "203.0.113.7", "127.0.0.1"}, {"Bo", "", "127.0.0.1"}}));
}

TEST_P(ScorePolicyTest, AnOlderFileKeepsEachNamesBestAndSetsTheRestAside) {
  // The file as servers that stored every upload left it.
  // Ids and times as each store writes them.
  const bool sqlite = store() == StoreKind::Sqlite;
  std::string sql = R"sql(
CREATE TABLE scores (
  id $ID,
  video_game_id INTEGER NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  ip TEXT NOT NULL,
  ua TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT $NOW
);
CREATE INDEX scores_top ON scores (video_game_id, score DESC, id);
CREATE TABLE devices (
  device_id TEXT PRIMARY KEY,
  radio_id TEXT NOT NULL,
  first_seen TEXT NOT NULL DEFAULT $NOW,
  last_seen TEXT NOT NULL DEFAULT $NOW,
  registrations INTEGER NOT NULL DEFAULT 1
);
INSERT INTO scores (video_game_id, player, score, ip, ua) VALUES
  (29, 'Ann', 5, '1.1.1.1', 'android'), (29, 'Bo', 9, '2.2.2.2', 'android'),
  (29, 'Ann', 9, '1.1.1.2', 'android'), (29, 'Ann', 9, '1.1.1.3', 'android'),
  (29, 'Bo', 3, '2.2.2.3', 'android'), (29, 'Cy', 4, '3.3.3.3', 'android');
INSERT INTO devices (device_id, radio_id) VALUES ('dev-1', '');
)sql";
  const auto put = [&sql](const std::string& token, const std::string& text) {
    for (auto at = sql.find(token); at != std::string::npos; at = sql.find(token)) {
      sql.replace(at, token.size(), text);
    }
  };
  put("$ID", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY");
  put("$NOW", sqlite ? "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"
                     : R"((to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')))");
  const std::string old = UnopenedStore(sql);
  dbPath_ = old;
  RestartServer();

  // Bo reached 9 before Ann did; Ann's first 9 is her best.
  EXPECT_EQ(Sql("SELECT id, player, score, ip, remote_addr FROM scores ORDER BY id"),
            (Table{{"2", "Bo", "9", "2.2.2.2", ""},
                   {"3", "Ann", "9", "1.1.1.2", ""},
                   {"6", "Cy", "4", "3.3.3.3", ""}}));
  EXPECT_EQ(Sql("SELECT id, player, score, ip FROM superseded_scores ORDER BY id"),
            (Table{{"1", "Ann", "5", "1.1.1.1"},
                   {"4", "Ann", "9", "1.1.1.3"},
                   {"5", "Bo", "3", "2.2.2.3"}}));
  EXPECT_EQ(Sql("SELECT registrations FROM devices"), (Table{{"1"}}));

  // The migrated file takes uploads by the new rules, and a second start
  // leaves it as it is.
  EXPECT_EQ(Post(*client_, UploadForm("Ann", "8")), 200);
  EXPECT_EQ(Post(*client_, UploadForm("Cy", "10")), 200);
  RestartServer();
  const auto top = client_->Get("/video_games/topscore/29");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->body,
            R"([{"player":"Cy","score":10},{"player":"Bo","score":9},{"player":"Ann","score":9}])");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM superseded_scores"), (Table{{"3"}}));
}

TEST_P(ScorePolicyTest, AFileFromANewerServerIsNotTouched) {
  const bool sqlite = store() == StoreKind::Sqlite;
  dbPath_ = UnopenedStore(sqlite ? "PRAGMA user_version = 3"
                                 : "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                                   "INSERT INTO schema_version VALUES (3)");
  EXPECT_THROW(OpenStore(), std::runtime_error);
  EXPECT_EQ(Sql(sqlite ? "SELECT name FROM sqlite_master"
                       : "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"),
            sqlite ? Table{} : Table{{"schema_version"}});
}

}  // namespace
}  // namespace pourly::server
