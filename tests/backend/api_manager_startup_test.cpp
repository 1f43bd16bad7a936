// The backend client's creation and start-up against a loopback backend.
#include <algorithm>
#include <filesystem>

#include "api_manager_fixture.h"
#include "app/game_services.h"
#include "platform/core/class_wide.h"
#include "platform/store/player_prefs.h"

namespace pourly::testing {
namespace {

class StartUpTest : public ApiManagerTest {
 protected:
  // The answers are set before any client exists, because its first requests leave at creation.
  // The two addresses differ so that a test can tell which answer USER_IP was cut from.
  StartUpTest() {
    PointServicesAt(backend_.baseUrl());
    backend_.Answer("/ipAddress", 200, R"({"ip":"203.0.113.7"})");
    backend_.Answer("/store-device-id", 200, R"({"ip":"198.51.100.4"})");
    backend_.Answer("/video_games/production/29", 200, kGameData);
    backend_.Answer("/video_games/topscore/29", 200, kTopScores);
  }

  // No single condition is enough. The server records a request before the client has handled its
  // answer, and InFlight() can be zero before the registration has left. The count must be exactly
  // 4, so an extra request makes this run out of frames and return false.
  bool StartUpDone() {
    return FramesUntil([&] {
      return backend_.requests().size() == 4 && client_.InFlight() == 0 &&
             API_Manager::ADVERTISING_ID.has_value();
    });
  }

  FakeBackend backend_;
};

// The listener is added before the client is created, so the first leaderboard answer cannot be
// missed.
TEST_F(StartUpTest, CreationWritesTheRevivalKeysAndSendsTheFourRequests) {
  std::vector<std::shared_ptr<const ScoreRows>> updates;
  API_Manager::OnLeaderboardListUpdated.AddListener<ScoreRows>(
      [&](std::shared_ptr<const ScoreRows> rows) { updates.push_back(rows); });

  API_Manager* client = CreateClient();
  EXPECT_EQ(API_Manager::instance.get(), client);
  EXPECT_TRUE(client->gameObject().isKept());
  EXPECT_EQ(PlayerPrefs::GetInt("REVIVALS_LEFT"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("MODE_REVIVAL"), "false");
  // Three requests leave at creation; the registration waits for the advertising identifier.
  EXPECT_EQ(client_.InFlight(), 3u);
  EXPECT_TRUE(log_.contains("loading top score list for gameid: 29"));

  ASSERT_TRUE(StartUpDone());
  auto gets = backend_.requests();
  std::vector<std::string> seen;
  for (auto& r : gets) seen.push_back(r.method + " " + r.path);
  // The requests can reach the server in any order, so they are sorted before the comparison.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"GET /ipAddress", "GET /video_games/production/29",
                                      "GET /video_games/topscore/29", "POST /store-device-id"}));
  auto registration = backend_.requestsTo("/store-device-id").at(0);
  EXPECT_EQ(registration.body, "radio_id=9999&device_id=3f2b8c1e-0000-4000-8000-00000000abcd");
  EXPECT_EQ(registration.contentType, "application/x-www-form-urlencoded");

  // The line holds the identifier, the flag and the error text. The error is empty here, which
  // leaves the space after True.
  EXPECT_TRUE(log_.contains("advertisingId 3f2b8c1e-0000-4000-8000-00000000abcd True "));
  EXPECT_EQ(API_Manager::ADVERTISING_ID, "3f2b8c1e-0000-4000-8000-00000000abcd");
  EXPECT_TRUE(log_.contains(R"(ip: {"ip":"203.0.113.7"})"));
  EXPECT_TRUE(log_.contains(R"(ip: {"ip":"198.51.100.4"})"));
  // Whichever answer came last wins; the registration's cut keeps the closing quote.
  EXPECT_TRUE(API_Manager::USER_IP == "203.0.113.7" || API_Manager::USER_IP == "198.51.100.4\"");

  // This is "Pourly/1.0.3 (Linux; Android 11) ExoPlayerLib/F2.11" with spaces as plus signs and
  // lower-case hex escapes. The 1.0.3 and the 11 come from the scripted device.
  EXPECT_EQ(API_Manager::USER_AGENT,
            "Pourly%2f1.0.3+%28Linux%3b+Android+11%29+ExoPlayerLib%2fF2.11");
  EXPECT_TRUE(log_.contains("USER_AGENT: " + *API_Manager::USER_AGENT));
  EXPECT_TRUE(log_.contains("ggd: " + kGameData));
  EXPECT_TRUE(log_.contains("top 20: " + kTopScores));
  ASSERT_EQ(updates.size(), 1u);
  ASSERT_EQ(updates[0]->size(), 2u);
  EXPECT_EQ((*updates[0])[1].player, "Bo");
  EXPECT_EQ(API_Manager::RELEASE(), "11");
  EXPECT_EQ(API_Manager::SDK_INT(), 30);
}

TEST_F(StartUpTest, ASecondCopyDestroysItselfAndDoesNothingElse) {
  API_Manager* first = CreateClient("First");
  ASSERT_TRUE(StartUpDone());
  // Creation writes 3, so a value of 1 that survives shows that the second copy did not write the
  // key again.
  PlayerPrefs::SetInt("REVIVALS_LEFT", 1);

  Ref<GameObject> second = engine().CreateObject("Second");
  // Not the typed AddComponent: its result would point at the component gone in its Awake.
  second->AddComponent(TypeRegistry::Of<API_Manager>());
  EXPECT_FALSE(second) << "destroyed at once, not at the end of the frame";
  EXPECT_EQ(API_Manager::instance.get(), first);
  EXPECT_EQ(PlayerPrefs::GetInt("REVIVALS_LEFT"), 1);
  EXPECT_EQ(client_.InFlight(), 0u);
  // A registration may leave later than the other requests, so a few frames pass before the
  // server's count is compared again.
  Frames(3);
  EXPECT_EQ(backend_.requests().size(), 4u);
}

TEST_F(StartUpTest, TheLaunchSceneHoldsTheClientWhichOutlivesSceneLoads) {
  EngineOptions options;
  options.build = BuildConfig::Load(options.assets / "build.json");
  // The device and the addresses set up by the fixture belong to the engine used until now, so
  // they are set again below, before the scene creates its client.
  engine(options);
  UseDevice({"id", true, ""});
  PointServicesAt(backend_.baseUrl());
  // The launch scene's connectivity check stays on this machine.
  engine().data<Settings>().CONNECTIVITY_PROBE_URL = closed_.url("/generate_204");
  ASSERT_EQ(engine().build().scenes.at(0), "MainMenu");

  engine().LoadSceneNow("MainMenu");
  API_Manager* client = API_Manager::instance.get();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(engine().FindObjectsOfType<API_Manager>().size(), 1u);
  ASSERT_TRUE(StartUpDone());
  // Loading the launch scene a second time brings another copy of the component. The count of one
  // and the unchanged instance show that the first client was kept and the copy went away.
  engine().LoadSceneNow("LevelMenu");
  engine().LoadSceneNow("MainMenu");
  EXPECT_EQ(API_Manager::instance.get(), client);
  EXPECT_EQ(engine().FindObjectsOfType<API_Manager>().size(), 1u);
  EXPECT_EQ(client_.InFlight(), 0u) << "the copy in the reloaded scene sent nothing";
}

TEST_F(StartUpTest, EachIdentityAnswerIsCutItsOwnWay) {
  struct Case {
    const char* name;
    int ipStatus;
    int registrationStatus;
    std::optional<std::string> userIp;
  };
  // Both answers have the same shape, yet the lookup yields the bare address and the registration
  // keeps the closing quote. A status of 500 leaves USER_IP as it was, so with both failing it has
  // no value.
  const Case cases[] = {
      {"ip lookup only", 200, 500, "203.0.113.7"},
      {"registration only", 500, 200, "198.51.100.4\""},
      {"neither", 500, 500, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // USER_IP is class-wide. Without this reset the address from "registration only" would still
    // be there when "neither" expects none.
    ClassWideState::ResetAll();
    engine(EngineOptions{});
    UseDevice({"id", true, ""});
    PointServicesAt(backend_.baseUrl());
    backend_.Answer("/ipAddress", c.ipStatus, R"({"ip":"203.0.113.7"})");
    backend_.Answer("/store-device-id", c.registrationStatus, R"({"ip":"198.51.100.4"})");
    // The backend is shared by the cases and its record grows: 0, 4, then 8 requests before each
    // creation. StartUpDone() compares with a fixed 4 and would fit the first case alone.
    const size_t before = backend_.requests().size();
    CreateClient();
    ASSERT_TRUE(FramesUntil(
        [&] { return backend_.requests().size() == before + 4 && client_.InFlight() == 0; }));
    EXPECT_EQ(API_Manager::USER_IP, c.userIp);
  }
}

TEST_F(StartUpTest, AnEmptyAdvertisingIdIsStillRegistered) {
  // The device is replaced before creation, since the start-up asks it for the identifier. An
  // empty identifier still counts as a value, so StartUpDone() can finish.
  UseDevice({"", false, "no advertising service"});
  CreateClient();
  ASSERT_TRUE(StartUpDone());
  EXPECT_TRUE(log_.contains("advertisingId  False no advertising service"));
  EXPECT_EQ(API_Manager::ADVERTISING_ID, "");
  EXPECT_EQ(backend_.requestsTo("/store-device-id").at(0).body, "radio_id=9999&device_id=");
}

TEST_F(StartUpTest, BuildInformationNeedsTheStartUp) {
  EXPECT_THROW(API_Manager::RELEASE(), std::logic_error);
  EXPECT_THROW(API_Manager::SDK_INT(), std::logic_error);
  // The build information is there as soon as creation returns; no frame has to run first.
  CreateClient();
  EXPECT_EQ(API_Manager::RELEASE(), "11");
  EXPECT_EQ(API_Manager::CODENAME(), "REL");
  EXPECT_EQ(API_Manager::GetVersionName(), "1.0.3");
}

// Every way a service can let the start-up down: nothing is learnt, nothing crashes, and
// each handler ends where it should.
TEST_F(ApiManagerTest, StartUpSurvivesBrokenServices) {
  struct Case {
    const char* name;
    int status;  // 0: nobody listens
    const char* body;
    const char* gameDataLog;  // start of the game-data handler's line (information level)
    std::optional<LogLevel> topScoreError;
  };
  const Case cases[] = {
      {"HTTP 500", 500, "oops", "zu: normal ad error on request: HTTP/1.1 500", std::nullopt},
      {"connection refused", 0, "", "zu: normal ad error on request: ", std::nullopt},
      {"garbage", 200, "<html>not json</html>", "trial error: ", LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassWideState::ResetAll();
    engine(EngineOptions{});
    log_.clear();
    UseDevice({"id", true, ""});
    FakeBackend backend;
    ClosedLoopbackPort closed;
    // In the refused case the addresses point at the closed port, so the status 0 stored here is
    // not served.
    backend.AnswerEverything(c.status, c.body);
    PointServicesAt(c.status == 0 ? closed.url("") : backend.baseUrl());
    int updates = 0;
    API_Manager::OnLeaderboardListUpdated.AddListener([&](const EventArg&) { ++updates; });

    CreateClient();
    // Refused requests do not reach the backend, so its count cannot show the end of the start-up.
    // The log line shows that the identifier has arrived, and InFlight() that the requests are
    // over.
    ASSERT_TRUE(
        FramesUntil([&] { return log_.containsPart("advertisingId") && client_.InFlight() == 0; }));
    EXPECT_FALSE(API_Manager::USER_IP.has_value());
    EXPECT_FALSE(API_Manager::USER_AGENT.has_value());
    // The identifier comes from the device, so it is learnt even when every service fails.
    EXPECT_EQ(API_Manager::ADVERTISING_ID, "id");
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(LinesStartingWith(c.gameDataLog, LogLevel::Info).size(), 1u);
    // The game-data handler writes "trial error: " at information level, so filtering on errors
    // leaves the top-score handler's lines.
    auto topScoreErrors = LinesStartingWith("trial error: ", LogLevel::Error);
    EXPECT_EQ(topScoreErrors.size(), c.topScoreError ? 1u : 0u);
    // The identity handlers log an answer before cutting it, and nothing on failure.
    EXPECT_EQ(LinesStartingWith("ip: ").size(), c.status == 200 ? 2u : 0u);
  }
}

TEST_F(ApiManagerTest, StartUpAgainstTheEmbeddedBackend) {
  TempDir temp;
  // The test does not create this subdirectory itself; the files found in it at the end show that
  // the start-up did.
  const std::filesystem::path dir = temp.path() / "data";
  AppOptions options;
  options.dataDir = dir;
  // With no service address in the options and a lookup that finds nothing, the embedded backend
  // is started.
  auto services = StartServicesForGame(options, engine(), [](const char*) { return std::nullopt; });
  ASSERT_NE(services->embeddedBackend(), nullptr);
  int updates = 0;
  API_Manager::OnLeaderboardListUpdated.AddListener([&](const EventArg&) { ++updates; });

  CreateClient();
  // The services bring their own HTTP client, so that one is watched instead of client_. Two "ip:
  // " lines mean that both the lookup and the registration were answered.
  ASSERT_TRUE(FramesUntil([&] {
    return API_Manager::USER_AGENT && API_Manager::ADVERTISING_ID &&
           services->http().InFlight() == 0 && LinesStartingWith("ip: ").size() == 2;
  }));
  EXPECT_EQ(LinesStartingWith("ggd: ").size(), 1u);
  EXPECT_TRUE(log_.contains("top 20: []"));
  EXPECT_TRUE(log_.contains("leaderboard is empty"));
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(LinesStartingWith("trial error: ").empty());
  // Both the lookup's and the registry's answers cut to the address exactly.
  EXPECT_EQ(API_Manager::USER_IP, "127.0.0.1");
  // The desktop device keeps its identifier in the data directory.
  EXPECT_TRUE(std::filesystem::exists(dir / "advertising_id"));
  EXPECT_TRUE(std::filesystem::exists(dir / "backend.db"));
  services.reset();
}

}  // namespace
}  // namespace pourly::testing
