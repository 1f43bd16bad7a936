// The regular ad's frequency cap per advertising id: nothing for a device's
// first wins, then at most one ad per interval; the reward ad never waits.
#include <gtest/gtest.h>

#include <string>

#include "server_fixture.h"

namespace pourly::server {
namespace {

class AdCapTest : public StoreServerTest {
 protected:
  void SetUp() override {
    adCap_ = {3, 120};
    StoreServerTest::SetUp();
  }
  // Whether the game would play the answer: its ad controller takes a reply
  // whose "</VAST>" starts four characters after the first ">" for no ad, and
  // every other answer must then name the audio.
  bool Served(const std::string& ad, const std::string& device) {
    const auto res = client_->Get("/vast/" + ad + "?ua=x&ip=1&cb=2&device_id=" + device);
    EXPECT_TRUE(res && res->status == 200);
    if (!res) return false;
    const auto close = res->body.find("</VAST>");
    const bool accepted = close != std::string::npos && close != res->body.find('>') + 4;
    EXPECT_EQ(accepted, res->body.find(".mp3") != std::string::npos) << res->body;
    return accepted;
  }
  // As though the device's last ad was `seconds` longer ago.
  void Age(const std::string& key, int seconds) {
    Sql("UPDATE ad_views SET last_ad_at = last_ad_at - " + std::to_string(seconds) +
        "000000 WHERE device_key = '" + key + "'");
  }
};

POURLY_ON_EVERY_STORE(AdCapTest);

TEST_P(AdCapTest, NoAdForTheFirstWinsThenOnePerInterval) {
  for (int win = 1; win <= 3; ++win) EXPECT_FALSE(Served("regular", "dev-a")) << win;
  EXPECT_TRUE(Served("regular", "dev-a"));
  EXPECT_FALSE(Served("regular", "dev-a"));
  EXPECT_FALSE(Served("regular", "dev-b"));  // another device starts its own count
  Age("id:dev-a", 119);
  EXPECT_FALSE(Served("regular", "dev-a"));
  Age("id:dev-a", 1);
  EXPECT_TRUE(Served("regular", "dev-a"));
  EXPECT_FALSE(Served("regular", "dev-a"));
}

TEST_P(AdCapTest, TheRewardAdIsNeverHeldBack) {
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Served("reward", "dev-a")) << i;
  // Nor does it count towards the regular ad's wins.
  EXPECT_FALSE(Served("regular", "dev-a"));
}

TEST_P(AdCapTest, ADeviceWithoutAnIdIsCountedByItsAddress) {
  for (int win = 1; win <= 3; ++win) EXPECT_FALSE(Served("regular", "")) << win;
  EXPECT_TRUE(Served("regular", ""));
  EXPECT_EQ(Sql("SELECT device_key, requests FROM ad_views"), (Table{{"caller:127.0.0.1", "4"}}));
}

TEST_P(AdCapTest, FlagsChangeBothNumbers) {
  adCap_ = {0, 0};
  RestartServer();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Served("regular", "dev-a")) << i;
  adCap_ = {1, 120};
  RestartServer();
  EXPECT_FALSE(Served("regular", "dev-c"));
  EXPECT_TRUE(Served("regular", "dev-c"));
  EXPECT_FALSE(Served("regular", "dev-c"));
}

}  // namespace
}  // namespace pourly::server
