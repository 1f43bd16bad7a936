/*
 * Requests game 29's document over HTTP and checks it twice over: as JSON, parsed with nlohmann,
 * and as the text that the readers in backend_text cut the ad tags from. Fetch supplies the body,
 * optionally with request headers, since the Host header decides which base address the tags
 * carry. Without a usable Host the tags point at the address and port the test client connects to.
 * The last test leaves the document aside and checks which paths and methods answer 404.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backend/backend_text.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

class GameDataRoutesTest : public StoreServerTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // With no reply it returns an empty string, so the caller goes on and fails at its own parsing
  // step; a status other than 200 is reported but its body is still returned.
  std::string Fetch(const httplib::Headers& headers = {}) {
    const auto res = client_->Get("/video_games/production/29", headers);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    return res->body;
  }
};

POURLY_ON_EVERY_STORE(GameDataRoutesTest);

TEST_P(GameDataRoutesTest, BothTagListsReadBackThroughTheGamesOwnCuts) {
  const std::string body = Fetch();
  const std::string base = "http://127.0.0.1:" + std::to_string(port_);

  const auto regular = backend_text::ReadRegularTags(body);
  ASSERT_TRUE(regular.hasValue());
  ASSERT_EQ(regular.record->tags_regular.size(), 1u);
  EXPECT_EQ(regular.record->tags_regular[0].tag,
            base + "/vast/regular?ua={UA}&ip={IP}&cb={CB}&device_id={ADVERTISERID}");

  const auto reward = backend_text::ReadRewardTags(body);
  ASSERT_TRUE(reward.hasValue());
  ASSERT_EQ(reward.record->tags_reward.size(), 1u);
  EXPECT_EQ(reward.record->tags_reward[0].tag,
            base + "/vast/reward?ua={UA}&ip={IP}&cb={CB}&device_id={ADVERTISERID}");
}

TEST_P(GameDataRoutesTest, DocumentIsCompactJsonInTheExpectedLayout) {
  const std::string body = Fetch();
  // Searches the whole body, values included, so it holds only while no value contains a space. A
  // saved player such as "Ann Lee" would trip it.
  EXPECT_EQ(body.find_first_of(" \n"), std::string::npos);
  EXPECT_NE(body.find("http:\\/\\/"), std::string::npos) << "slashes are escaped";
  // ordered_json keeps members in the order they were sent. The default json type sorts keys, and
  // the expected list happens to be alphabetical, so with that type the order check would pass for
  // any layout.
  const auto doc = nlohmann::ordered_json::parse(body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"game", "score", "tags_regular", "tags_reward"}));
  EXPECT_EQ(doc["game"][0].begin().key(), "id");
  EXPECT_EQ(doc["game"][0]["id"], 29);
}

TEST_P(GameDataRoutesTest, TagsFollowTheHostTheClientUsed) {
  const auto regular = backend_text::ReadRegularTags(Fetch({{"Host", "backend.example:8443"}}));
  ASSERT_TRUE(regular.hasValue());
  // With a start position of 0, rfind can match only at the very beginning, so a result of 0 means
  // the tag starts with this text.
  EXPECT_EQ(
      regular.record->tags_regular[0].tag->rfind("http://backend.example:8443/vast/regular?", 0),
      0u);
}

TEST_P(GameDataRoutesTest, AHostThatIsNotAPlainAuthorityIsIgnored) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/vast/regular?";
  // In turn: a path and query after the name, quotes that would end the JSON string and add a
  // second tag member, a space, a port that is no number, and an empty value. Each must give the
  // same tags as a request with the default Host.
  for (const char* host : {"evil.example/x?", "a\",\"tag\":\"http://evil", "a b", "h:port", ""}) {
    const auto regular = backend_text::ReadRegularTags(Fetch({{"Host", host}}));
    ASSERT_TRUE(regular.hasValue()) << host;
    ASSERT_EQ(regular.record->tags_regular.size(), 1u) << host;
    EXPECT_EQ(regular.record->tags_regular[0].tag->rfind(base, 0), 0u) << host;
  }
}

TEST_P(GameDataRoutesTest, ScoreMemberHoldsTheTopList) {
  ASSERT_TRUE(
      PostForm("/video_games/score/save", "video_game_id=29&player=Ann&score=12&ip=&ua=android"));
  // Both sides are parsed before comparing, so the order of player and score within an entry does
  // not matter here.
  const auto doc = nlohmann::json::parse(Fetch());
  EXPECT_EQ(doc["score"], nlohmann::json::parse(R"([{"player":"Ann","score":12}])"));
}

TEST_P(GameDataRoutesTest, UnknownPathsAndGamesAre404) {
  struct Case {
    const char* method;
    const char* path;
  };
  // Covers unknown and non-numeric game ids, a missing id, an extra path segment, and known paths
  // asked with the wrong method, which are expected to give 404 and not 405.
  const Case cases[] = {
      {"GET", "/video_games/production/30"},
      {"GET", "/video_games/topscore/30"},
      {"GET", "/video_games/production/abc"},
      {"GET", "/video_games/production/"},
      {"GET", "/video_games/production/29/x"},
      {"GET", "/"},
      {"GET", "/video_games/score/save"},
      {"POST", "/ipAddress"},
      {"GET", "/store-device-id"},
      {"GET", "/vast/unknown"},
  };
  for (const Case& c : cases) {
    const auto res = std::string(c.method) == "GET"
                         ? client_->Get(c.path)
                         : client_->Post(c.path, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 404) << c.method << " " << c.path;
    EXPECT_FALSE(res->body.empty()) << c.path;
  }
}

}  // namespace
}  // namespace pourly::server
