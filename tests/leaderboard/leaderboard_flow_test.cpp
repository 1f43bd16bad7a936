// A player's whole road to the leaderboard, through the real program and the reference
// backend on a loopback port: win level 1, type a name from the replay, submit it, go home and
// open the leaderboard. The run waits for the network frame by frame, so it goes the same way
// however loaded the machine is.
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "backend/api_manager_fixture.h"
#include "server/backend_server.h"
#include "support/run_pourly.h"

namespace pourly::testing {
namespace {

nlohmann::json Tap(float x, float y) {
  return nlohmann::json::array({{{"pressed", true}, {"x", x}, {"y", y}}, {{"released", true}}});
}

// Level 1's winning replay, then the name typed and entered every half second until the
// name entry (which waits for the backend's answer) has taken it; then the level-complete
// panel's home control and the launch scene's leaderboard control, on a 1080 x 1920 screen.
nlohmann::json PlayerReplay() {
  nlohmann::json r;
  std::ifstream(std::string(POURLY_ASSETS_DIR) + "/solutions/1.json") >> r;
  auto& frames = r["frames"];
  auto idle = [&](int n) {
    for (int i = 0; i < n; ++i) frames.push_back(nlohmann::json::object());
  };
  idle(240);
  for (int i = 0; i < 20; ++i) {
    frames.push_back({{"text", "Ann-Marie 2!"}});
    frames.push_back({{"keys", {"Enter"}}});
    idle(30);
  }
  for (auto& f : Tap(540 - 190, 960 + 190)) frames.push_back(f);
  idle(60);
  for (auto& f : Tap(540, 960 + 560)) frames.push_back(f);
  idle(1200);
  return r;
}

TEST(LeaderboardFlowTest, ATypedNameReachesTheServerAndTheLeaderboard) {
  TempDir dir;
  server::BackendServer::Options options;
  options.port = 0;
  options.dbPath = (dir.path() / "backend.db").string();
  options.log = [](const std::string&) {};
  server::BackendServer backend(options);
  backend.Start();
  std::filesystem::path replay = dir.path() / "player.json";
  std::ofstream(replay) << PlayerReplay().dump();
  std::filesystem::create_directories(dir.path() / "data");

  // Each frame waits for the requests in flight: a run races through its frames far faster
  // than a loaded machine answers, and the leaderboard's list must not come after the last one.
  const std::string url = backend.baseUrl();
  std::string out =
      RunPourly("--headless --wait-network --scene 1 --replay " + replay.string() + " --data-dir " +
                (dir.path() / "data").string() + " --backend-url " + url + " --ip-lookup-url " +
                url + " --device-registry-url " + url + " --probe-url " + url + "/generate_204")
          .out;
  ASSERT_FALSE(out.empty());
  auto summary = nlohmann::json::parse(out);
  EXPECT_EQ(summary["scores_submitted"], 1) << out;
  EXPECT_EQ(summary["leaderboard_rows"], 1) << out;

  httplib::Client client("127.0.0.1", backend.port());
  auto top = client.Get("/video_games/topscore/29");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->body, R"([{"player":"AnnMarie 2","score":2}])");
}

}  // namespace
}  // namespace pourly::testing
