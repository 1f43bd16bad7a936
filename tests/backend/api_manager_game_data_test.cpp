// The game-data requests with their ad-tag lists, and the cache-buster.
#include <charconv>
#include <set>

#include "api_manager_fixture.h"
#include "platform/core/class_wide.h"

namespace pourly::testing {
namespace {

class GameDataTest : public ApiManagerTest {
 protected:
  // The services must point at the fake backend before AddComponent, because creation sends
  // requests. No answer is set yet, so those get 404. Waiting for them and clearing the log keeps
  // their lines out of the counts made by the tests.
  GameDataTest() {
    PointServicesAt(backend_.baseUrl());
    // The client object, without its start-up requests.
    client = engine().CreateObject("Backend")->AddComponent<API_Manager>();
    EXPECT_TRUE(FramesUntilQuiet());
    log_.clear();
  }

  FakeBackend backend_;
  API_Manager* client = nullptr;
};

TEST_F(GameDataTest, BothListsComeFromOneAnswerInOrderWithPlainSlashes) {
  backend_.Answer("/video_games/production/29", 200, kGameData);
  Received<RegualTagsCustom> regular;
  Received<RewardTagsCustom> reward;
  client->LoadGlobalGameData(regular.event);
  client->LoadGlobalGameDataReward(reward.event);
  ASSERT_TRUE(FramesUntil([&] { return regular.raises.size() + reward.raises.size() == 2; }));

  // A raise without a value arrives as a null pointer, so this is checked before the list is read.
  ASSERT_TRUE(regular.raises[0]);
  std::vector<std::string> tags;
  for (auto& t : regular.raises[0]->tags_regular) tags.push_back(t.tag.value_or("?"));
  EXPECT_EQ(tags, (std::vector<std::string>{"http://ads.test/r1?ua={UA}", "http://ads.test/r2"}));
  ASSERT_TRUE(reward.raises[0]);
  ASSERT_EQ(reward.raises[0]->tags_reward.size(), 1u);
  EXPECT_EQ(reward.raises[0]->tags_reward[0].tag, "http://ads.test/w1?cb={CB}");
  EXPECT_EQ(LinesStartingWith("ggd: " + kGameData).size(), 2u);
  EXPECT_EQ(LinesStartingWith("USER_AGENT: Pourly%2f1.0.3+").size(), 2u);
}

// Each way a game-data request can go wrong, for either list: what is logged, at which
// level, and whether the caller hears of it.
TEST_F(GameDataTest, FailuresEndWhereTheyShould) {
  enum class Side { Regular, Reward };
  // NoValue is a raise with an empty argument, which tells the caller that no tags are coming.
  // NotAtAll leaves the caller without any raise.
  enum class Told { NoValue, NotAtAll };
  struct Case {
    const char* name;
    Side side;
    int status;  // 0: nobody listens
    std::string body;
    bool listenerThrows;
    std::string logStart;  // "" when nothing of the client's own is logged
    LogLevel level;
    Told told;
  };
  // A well-formed answer without tags is logged as an error and still raises without a value,
  // unlike garbage, which raises nothing.
  const std::string emptyLists =
      R"({"game":[{"id":29}],"score":[],"tags_regular":[],"tags_reward":[]})";
  // The two lists differ in their logging: a failed request gives a line for the regular list and
  // none for the reward list, and "trial error: " is information for regular but an error for
  // reward. Key order matters too: with tags_reward ahead of tags_regular, valid JSON still ends
  // in the regular list's trial error.
  const Case cases[] = {
      {"regular, HTTP 500", Side::Regular, 500, "down", false,
       "zu: normal ad error on request: HTTP/1.1 500", LogLevel::Info, Told::NoValue},
      {"regular, refused", Side::Regular, 0, "", false,
       "zu: normal ad error on request: ", LogLevel::Info, Told::NoValue},
      {"regular, garbage", Side::Regular, 200, "<html>", false, "trial error: ", LogLevel::Info,
       Told::NotAtAll},
      {"regular, empty list", Side::Regular, 200, emptyLists, false,
       "ggd: regular ad list is empty", LogLevel::Error, Told::NoValue},
      {"regular, keys swapped", Side::Regular, 200,
       R"({"id":1,"tags_reward":[{"tag":"http://b"}],"tags_regular":[{"tag":"http://a"}]})", false,
       "trial error: ", LogLevel::Info, Told::NotAtAll},
      {"regular, listener throws", Side::Regular, 200, kGameData, true,
       "trial error: listener broke; ", LogLevel::Info, Told::NotAtAll},
      {"reward, HTTP 500", Side::Reward, 500, "down", false, "", LogLevel::Info, Told::NoValue},
      {"reward, refused", Side::Reward, 0, "", false, "", LogLevel::Info, Told::NoValue},
      {"reward, garbage", Side::Reward, 200, "<html>", false, "trial error: ", LogLevel::Error,
       Told::NotAtAll},
      {"reward, empty list", Side::Reward, 200, emptyLists, false, "ggd: reward ad list is empty",
       LogLevel::Error, Told::NoValue},
      {"reward, listener throws", Side::Reward, 200, kGameData, true,
       "trial error: listener broke; ", LogLevel::Error, Told::NotAtAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This also clears the log and sets the addresses again, so the case after a refused one
    // reaches the backend.
    AnswerOrRefuse(backend_, "/video_games/production/29", c.status, c.body);
    auto event = std::make_shared<MyEvent>();
    std::vector<bool> raises;  // with a value?
    // The raise is recorded before the throw. If the handler answered the exception with a second,
    // empty raise, raises would be {true, false} and the comparison would fail.
    event->AddListener([&](const EventArg& arg) {
      raises.push_back(arg.hasValue());
      if (c.listenerThrows && arg.hasValue()) throw std::runtime_error("listener broke");
    });
    if (c.side == Side::Regular)
      client->LoadGlobalGameData(event);
    else
      client->LoadGlobalGameDataReward(event);
    // Waiting for a raise would not work here, since several cases expect none.
    ASSERT_TRUE(FramesUntilQuiet());

    std::vector<bool> expected;
    if (c.listenerThrows)
      expected = {true};  // the one raise that threw, nothing after it
    else if (c.told == Told::NoValue)
      expected = {false};
    EXPECT_EQ(raises, expected);
    // Lines beyond the answer itself and the user agent it builds.
    std::vector<std::string> own;
    // Only the exact answer line is dropped, so "ggd: regular ad list is empty" stays in the list
    // although it shares the prefix.
    for (auto& l : log_.lines())
      if (l.text != "ggd: " + c.body && l.text.rfind("USER_AGENT: ", 0) != 0) own.push_back(l.text);
    if (c.logStart.empty()) {
      EXPECT_TRUE(own.empty()) << own.front();
      continue;
    }
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].rfind(c.logStart, 0), 0u) << own[0];
    // The lines in own have lost their level, so the level is checked by a second search of the
    // log.
    EXPECT_EQ(LinesStartingWith(c.logStart, c.level).size(), 1u);
    // The failure line's own break between the message and the trace is a real one.
    if (c.logStart.rfind("zu: normal ad error", 0) == 0) {
      EXPECT_NE(own[0].find("\n, "), std::string::npos) << own[0];
    }
  }
}

TEST_F(GameDataTest, NoEventIsNeededAndTheAnswerStillBuildsTheUserAgent) {
  // Clearing the value first proves that this answer built the user agent, even with no event to
  // raise.
  API_Manager::USER_AGENT.reset();
  backend_.Answer("/video_games/production/29", 200, kGameData);
  client->LoadGlobalGameData(nullptr);
  ASSERT_TRUE(FramesUntilQuiet());
  EXPECT_EQ(API_Manager::USER_AGENT,
            "Pourly%2f1.0.3+%28Linux%3b+Android+11%29+ExoPlayerLib%2fF2.11");
}

TEST(CacheBuster, IsASigned32BitDecimalFromTheGeneratorsNotTheClock) {
  ClassWideState::ResetAll();
  std::set<std::string> values;
  for (int i = 0; i < 50; ++i) {
    const std::string v = API_Manager::GetRandomCB();
    std::int32_t parsed = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
    ASSERT_TRUE(ec == std::errc() && end == v.data() + v.size()) << v;
    // The round trip refuses other spellings of the same number: "007" parses to 7 but prints as
    // "7", and "-0" prints as "0".
    EXPECT_EQ(std::to_string(parsed), v);
    values.insert(v);
  }
  EXPECT_EQ(API_Manager::ms, 2147483647);
  // At least 41 of the 50 values must differ, which leaves room for a few chance repeats.
  EXPECT_GT(values.size(), 40u);
  ClassWideState::ResetAll();
}

}  // namespace
}  // namespace pourly::testing
