// When the cached top list is read again: after this server's own change,
// after a change the store heard of from another server, and once it is
// older than the store allows.
#include "server/score_board.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pourly::server {
namespace {

// A store that counts its list reads; what it answers is set by the test.
class CountingStore : public BackendStore {
 public:
  bool SaveBest(const NewScore& score) override {
    rows = {{score.player, score.score}};
    return saves;
  }
  std::vector<ScoreRow> TopScores(std::int32_t, int limit) override {
    ++reads;
    EXPECT_EQ(limit, 20);
    return rows;
  }
  void RegisterDevice(const NewDevice&, int) override {}
  std::int64_t DeviceRegistrations(const std::string&) override { return 0; }
  std::int64_t ScoreCount(std::int32_t) override { return 0; }
  bool TakeRegularAd(const std::string&, const AdCap&) override { return true; }
  std::vector<StoredScore> FindScores(const ScoreFilter&) override { return {}; }
  std::int64_t RemoveScores(const std::vector<std::int64_t>&) override { return 0; }
  void AddBan(const Ban&) override {}
  bool RemoveBan(const std::string&) override { return false; }
  std::vector<Ban> Bans() override { return {}; }
  std::uint64_t OutsideChanges() const override { return outside; }
  std::optional<std::chrono::steady_clock::duration> TopListLifetime() const override {
    return lifetime;
  }

  std::vector<ScoreRow> rows;
  bool saves = true;  // what SaveBest answers
  int reads = 0;
  std::uint64_t outside = 0;
  std::optional<std::chrono::steady_clock::duration> lifetime;
};

TEST(ScoreBoardTest, CachedListGivesWayToEveryKindOfChange) {
  CountingStore store;
  ScoreBoard board(store);
  EXPECT_EQ(*board.TopJson(29), "[]");
  EXPECT_EQ(*board.TopJson(29), "[]");
  EXPECT_EQ(store.reads, 1);

  // A submission that changes nothing keeps the list; one that does drops it.
  store.saves = false;
  board.Submit({29, "Ann", 5, "", "android", ""});
  EXPECT_EQ(*board.TopJson(29), "[]");
  EXPECT_EQ(store.reads, 1);
  store.saves = true;
  board.Submit({29, "Ann", 5, "", "android", ""});
  EXPECT_EQ(*board.TopJson(29), R"([{"player":"Ann","score":5}])");
  EXPECT_EQ(store.reads, 2);

  // Another server's change, as the store heard of it.
  store.rows = {{"Bo", 7}};
  ++store.outside;
  EXPECT_EQ(*board.TopJson(29), R"([{"player":"Bo","score":7}])");
  EXPECT_EQ(*board.TopJson(29), R"([{"player":"Bo","score":7}])");
  EXPECT_EQ(store.reads, 3);

  // A change of one game leaves another game's list cached.
  EXPECT_EQ(*board.TopJson(30), R"([{"player":"Bo","score":7}])");
  board.Submit({30, "Cy", 3, "", "android", ""});
  EXPECT_EQ(*board.TopJson(29), R"([{"player":"Bo","score":7}])");
  EXPECT_EQ(store.reads, 4);

  // A store that allows no caching at all is asked every time.
  store.lifetime = std::chrono::steady_clock::duration::zero();
  board.TopJson(29);
  board.TopJson(29);
  EXPECT_EQ(store.reads, 6);
  store.lifetime = std::chrono::hours(1);
  board.TopJson(29);
  EXPECT_EQ(store.reads, 6);
}

}  // namespace
}  // namespace pourly::server
