// Setting up a run's services: the embedded backend when no backend is configured.
#include "app/game_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"
#include "platform/net/internal/http_pump.h"
#include "platform/net/web_request.h"
#include "support/engine_fixture.h"

namespace pourly::testing {
namespace {

// Gives each test its own directory under the system's temporary one, since gtest builds a new
// fixture for every test. A database or identifier file left by one test is therefore not found by
// the next.
class GameServicesTest : public EngineTest {
 protected:
  GameServicesTest() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string that becomes
    // the real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pourly-services-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    // The data folder is only named here, not created. Tests that need something in it before the
    // start create it themselves.
    options_.dataDir = dir_ / "data";
  }
  ~GameServicesTest() override {
    // The overload with an error code does not throw for a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Stands in for the process environment: a name missing from the map comes back as nullopt,
  // which is an unset variable. The lambda holds its own copy of the map, so it can outlive the
  // argument.
  static EnvironmentLookup Env(std::map<std::string, std::string> values = {}) {
    return [values](const char* name) -> std::optional<std::string> {
      auto it = values.find(name);
      return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }

  // A GET through the engine's frame loop.
  WebRequest Fetch(const std::string& url) {
    WebRequest request = WebRequest::Get(url);
    // The limit of 20000 frames keeps an unanswered request from hanging the test. The request may
    // then come back not ready.
    for (int i = 0; i < 20000 && !request.ready(); ++i) Frame();
    return request;
  }

  std::filesystem::path dir_;
  AppOptions options_;
};

TEST_F(GameServicesTest, WithoutABackendAddressTheEmbeddedOneServesEveryService) {
  // Created before the services start, because the line looked for below is logged during the
  // set-up.
  LogCapture log;
  auto services = StartServicesForGame(options_, engine(), Env());
  ASSERT_NE(services->embeddedBackend(), nullptr);
  const std::string base = services->embeddedBackend()->baseUrl();
  // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
  // the port open.
  EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
  auto& s = engine().data<Settings>();
  EXPECT_EQ(s.BACKEND_BASE_URL, base);
  EXPECT_EQ(s.IP_LOOKUP_BASE_URL, base);
  EXPECT_EQ(s.DEVICE_REGISTRY_BASE_URL, base);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "backend.db"));
  EXPECT_TRUE(log.containsPart("backend: embedded server at " + base));
  EXPECT_EQ(s.CONNECTIVITY_PROBE_URL, base + "/generate_204") << "no internet needed to play";
  EXPECT_EQ(Fetch(s.CONNECTIVITY_PROBE_URL).responseCode(), 204);
  EXPECT_NE(engine().findSystem<HttpPump>(), nullptr);

  WebRequest ip = Fetch(s.IP_LOOKUP_BASE_URL + "/ipAddress");
  ASSERT_TRUE(ip.ready());
  EXPECT_EQ(ip.text(), R"({"ip":"127.0.0.1"})");
  // A new store has no scores, and the reply is then an empty JSON array, not an error.
  WebRequest top = Fetch(s.BACKEND_BASE_URL + "/video_games/topscore/29");
  EXPECT_EQ(top.text(), "[]");

  // The device layer keeps its identifier beside the store.
  bool answered = false;
  // The callback sets a local by reference, and the answer is expected by the end of the single
  // frame run below.
  engine().system<DeviceLayer>().RequestAdvertisingIdentifier(
      [&](const AdvertisingIdAnswer&) { answered = true; });
  Frame();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "advertising_id"));
}

// What a regular ad fetches from the embedded backend: the tag of the game data, the VAST
// document behind it and the MP3 that document names, through the engine's own requests.
TEST_F(GameServicesTest, TheEmbeddedBackendServesItsAds) {
  auto services = StartServicesForGame(options_, engine(), Env());
  const std::string base = engine().data<Settings>().BACKEND_BASE_URL;
  WebRequest data = Fetch(base + "/video_games/production/29");
  // The search runs on the raw JSON text, where each slash is written as a backslash and a slash.
  // {UA} is still a placeholder there; the tag below has its values filled in by hand.
  ASSERT_NE(data.text().find("\\/vast\\/regular?ua={UA}"), std::string::npos) << data.text();

  // A device's first wins hear no ad: the game's own rule for an empty reply.
  const std::string tag = base + "/vast/regular?ua=pourly&ip=127.0.0.1&cb=5&device_id=x";
  for (int win = 0; win < 3; ++win)
    EXPECT_EQ(Fetch(tag).text(), R"(<VAST version="3.0">   </VAST>)");
  // The fourth request with the same device_id is the first to get an ad. If the number of
  // held-back requests changes, the loop above has to change with it.
  WebRequest vast = Fetch(tag);
  ASSERT_FALSE(vast.isHttpError()) << vast.error();
  const std::string media = base + "/ads/regular.mp3";
  EXPECT_NE(vast.text().find("<![CDATA[" + media + "]]>"), std::string::npos) << vast.text();

  // Fetch makes a plain GET, so the audio request needs its own frame loop with the same limit.
  WebRequest mp3 = WebRequest::GetAudioClip(media);
  for (int i = 0; i < 20000 && !mp3.ready(); ++i) Frame();
  ASSERT_TRUE(mp3.ready());
  ASSERT_FALSE(mp3.isHttpError()) << mp3.error();
  // Decoding the bytes shows that they are a whole MP3 of about six seconds, not just a successful
  // reply.
  EXPECT_NEAR(AudioClip::FromMp3Bytes(mp3.bytes())->length(), 6.0, 0.3);
}

TEST_F(GameServicesTest, ServicesWithAnAddressOfTheirOwnKeepIt) {
  // One address comes from the options and the other from the environment, so both sources are
  // covered while the backend address stays unset.
  options_.ipLookupUrl = "https://ip.example.test";
  auto services = StartServicesForGame(
      options_, engine(), Env({{"POURLY_DEVICE_REGISTRY_URL", "https://registry.example.test"}}));
  ASSERT_NE(services->embeddedBackend(), nullptr);
  auto& s = engine().data<Settings>();
  EXPECT_EQ(s.BACKEND_BASE_URL, services->embeddedBackend()->baseUrl());
  EXPECT_EQ(s.IP_LOOKUP_BASE_URL, "https://ip.example.test");
  EXPECT_EQ(s.DEVICE_REGISTRY_BASE_URL, "https://registry.example.test");
}

TEST_F(GameServicesTest, TheRunsOtherSettingsReachTheEngine) {
  options_.probeUrl = "http://probe.example.test/ok";
  options_.dev = true;
  auto services =
      StartServicesForGame(options_, engine(), Env({{"POURLY_PUSH_APP_ID", "push-from-env"}}));
  auto& s = engine().data<Settings>();
  EXPECT_EQ(s.CONNECTIVITY_PROBE_URL, "http://probe.example.test/ok") << "kept with the embedded";
  EXPECT_EQ(s.PUSH_APP_ID, "push-from-env");
  EXPECT_TRUE(s.DEVELOPER_MODE);
}

TEST_F(GameServicesTest, AConfiguredBackendStartsNoServer) {
  auto services = StartServicesForGame(options_, engine(),
                                       Env({{"POURLY_BACKEND_URL", "https://b.example.test/"}}));
  EXPECT_EQ(services->embeddedBackend(), nullptr);
  auto& s = engine().data<Settings>();
  // The slash at the end of the configured address is gone, so paths that begin with a slash can
  // be appended directly.
  EXPECT_EQ(s.BACKEND_BASE_URL, "https://b.example.test");
  // The other services fall back to their own defaults here; they do not follow the configured
  // backend as they follow the embedded one.
  EXPECT_EQ(s.IP_LOOKUP_BASE_URL, Settings::kDefaultIpLookupUrl);
  EXPECT_EQ(s.CONNECTIVITY_PROBE_URL, Settings::kDefaultProbeUrl);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "backend.db"));
}

TEST_F(GameServicesTest, AnUnusableDatabaseIsLoggedAndTheGameGoesOn) {
  LogCapture log;
  std::filesystem::create_directories(dir_ / "data" / "backend.db");  // a folder in its place
  auto services = StartServicesForGame(options_, engine(), Env());
  EXPECT_EQ(services->embeddedBackend(), nullptr);
  EXPECT_TRUE(log.containsPart("backend: the embedded server did not start"));
  EXPECT_EQ(engine().data<Settings>().BACKEND_BASE_URL, Settings::kDefaultBackendUrl);
}

TEST_F(GameServicesTest, ADamagedDatabaseIsSetAsideAndTheEmbeddedBackendStarts) {
  const auto database = dir_ / "data" / "backend.db";
  std::filesystem::create_directories(database.parent_path());
  // An SQLite file starts with this text and a zero byte. Here the sixteenth byte is 0x7f, so the
  // file looks like a database at first but has no valid header.
  const std::string damaged = "SQLite format 3" + std::string(4096, '\x7f');
  // The temporary stream is closed at the end of the statement, so all the bytes are on disk
  // before the services open the file.
  std::ofstream(database, std::ios::binary) << damaged;
  LogCapture log;
  auto services = StartServicesForGame(options_, engine(), Env());
  ASSERT_NE(services->embeddedBackend(), nullptr);
  EXPECT_EQ(engine().data<Settings>().BACKEND_BASE_URL, services->embeddedBackend()->baseUrl());
  std::filesystem::path aside;
  // The end of the new name is not known in advance, so the file is found by its prefix.
  for (const auto& entry : std::filesystem::directory_iterator(database.parent_path()))
    if (entry.path().filename().string().starts_with("backend.db.corrupt-")) aside = entry.path();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(log.containsPart("moved it to \"" + aside.string() + "\""));
  std::ifstream in(aside, std::ios::binary);
  // The old file must be kept byte for byte, so its contents can still be examined or recovered.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(GameServicesTest, ABadVariableStopsTheSetUpWithItsName) {
  // A try block is used instead of EXPECT_THROW because the message is checked as well.
  try {
    StartServicesForGame(options_, engine(), Env({{"POURLY_IP_LOOKUP_URL", "ip.test"}}));
    FAIL() << "accepted";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("POURLY_IP_LOOKUP_URL: ", 0), 0u) << e.what();
  }
  // With no backend address set, the embedded server would have been due to start, so the missing
  // database shows that the variable was refused first.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "backend.db")) << "nothing started";
}

}  // namespace
}  // namespace pourly::testing
