// Every online flow of the real program, headless, against every fault a server or network
// can bring: the run still ends with its summary line at the end of its frames, and the log
// says what failed. Each request is bounded in time (--http-timeout-ms keeps the stalled cases
// short), and --wait-network makes every frame wait for its requests, so what a run meets does
// not depend on how loaded the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/fault_server.h"
#include "support/loopback_server.h"
#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly::testing {
namespace {

// How the run reaches the flow.
enum class Road {
  kLaunch,  // the main menu only: the start-up requests and the first probes
  kWin,     // main menu, level 1 won: the eligibility check, then the regular ad
  kName,    // level 1 won, then a name typed into the name entry and sent
};

struct Flow {
  const char* name;
  Road road;
  std::vector<std::string> faultyPaths;  // path prefixes that meet the fault
  // Refused: which addresses lead to the closed port; the rest of the flow still answers.
  bool refuseServices;  // backend, IP lookup and device registry
  bool refuseAdTag;     // the game data's regular tag
  bool refuseMedia;     // the VAST document's media file
  bool refuseProbe;
  std::vector<std::string> logged;     // log texts the run must show
  std::vector<std::string> notLogged;  // texts of a success the fault must prevent
  bool offline = false;                // the summary's connectivity state at the end
};

const Flow kFlows[] = {
    {"startup",
     Road::kLaunch,
     {"/ipAddress", "/store-device-id", "/video_games/"},
     true,
     false,
     false,
     false,
     {"loading top score list for gameid: 29", "zu: normal ad error on request: "},
     {"ip: ", "top 20: ", "ggd: "}},
    {"game_data",
     Road::kWin,
     {"/video_games/production/"},
     true,
     false,
     false,
     false,
     {"zu: normal ad requested", "zu: normal ad error on request: ", "error: arg is null"},
     {"ggd: ", "zint message: loading ad activity"}},
    {"top_scores",
     Road::kWin,
     {"/video_games/topscore/"},
     true,
     false,
     false,
     false,
     {"checking score eligibility", "zu: normal ad requested"},
     {"top 20: ", "maxfinished levels: "}},
    {"upload",
     Road::kName,
     {"/video_games/score/save"},
     false,
     false,
     false,
     false,
     {"maxfinished levels: 2", "upload score error: "},
     {"score upload response: "}},
    {"vast",
     Road::kWin,
     {"/vast/"},
     false,
     true,
     false,
     false,
     {"zint message: loading ad activity", "error: Error: "},
     {"tag response: ", "zu: audio url: "}},
    {"mp3",
     Road::kWin,
     {"/ads/"},
     false,
     false,
     true,
     false,
     {"zu: audio url: ", "error: Error: "},
     {"zu: on ad loaded", "zu: on ad start: "}},
    {"probe", Road::kLaunch, {"/probe"}, false, false, false, true, {}, {}, true},
};

const Fault kFaults[] = {Fault::kRefused,   Fault::kStatus500,   Fault::kGarbage,
                         Fault::kTruncated, Fault::kNeverEnds,   Fault::kSlow,
                         Fault::kHuge,      Fault::kRedirectLoop};

// A stalled request gives up after this long; a whole run stays far below the wall-clock guard.
constexpr int kTimeLimitMs = 700;
constexpr int kWallClockGuardSeconds = 240;

// The good answers of everything the flow does not fault: the ad tag and the media file lead to
// `adTagBase` and `mediaBase`.
void AnswerTheRest(FaultServer& server, const std::string& adTagBase,
                   const std::string& mediaBase) {
  server.SetAnswer("/ipAddress", R"({"ip":"127.0.0.1"})");
  server.SetAnswer("/store-device-id", R"({"ip":"127.0.0.1"})");
  server.SetAnswer("/video_games/production/29",
                   R"({"game":[{"id":29,"name":"Pourly"}],"tags_regular":[{"tag":")" + adTagBase +
                       R"(/vast/regular?ua={UA}&cb={CB}"}],"tags_reward":[{"tag":")" + adTagBase +
                       R"(/vast/reward"}]})");
  server.SetAnswer("/video_games/topscore/29", "[]");
  server.SetAnswer("/video_games/score/save", R"({"status":"saved"})");
  server.SetAnswer("/vast/regular",
                   R"(<VAST version="3.0"><Ad><InLine><Creatives><Creative>)"
                   R"(<Linear><MediaFiles><MediaFile type="audio/mpeg"><![CDATA[)" +
                       mediaBase +
                       R"(/ads/regular.mp3]]></MediaFile></MediaFiles>)"
                       R"(</Linear></Creative></Creatives></InLine></Ad></VAST>)");
  server.SetAnswer("/probe", "");
}

nlohmann::json ReadJson(const std::string& path) {
  nlohmann::json j;
  std::ifstream(path) >> j;
  return j;
}

// Level 1's winning replay, then the name typed and entered every half second until the name
// entry (open once the top scores are in) has taken it.
nlohmann::json NameReplay() {
  nlohmann::json r = ReadJson(std::string(POURLY_ASSETS_DIR) + "/solutions/1.json");
  auto& frames = r["frames"];
  for (int i = 0; i < 240; ++i) frames.push_back(nlohmann::json::object());
  for (int i = 0; i < 20; ++i) {
    frames.push_back({{"text", "Ann"}});
    frames.push_back({{"keys", {"Enter"}}});
    for (int j = 0; j < 30; ++j) frames.push_back(nlohmann::json::object());
  }
  return r;
}

struct Case {
  const Flow* flow;
  Fault fault;
};

// How the case reads in test listings.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.flow->name << " / " << FaultName(c.fault);
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const Flow& flow : kFlows)
    for (Fault fault : kFaults) out.push_back({&flow, fault});
  return out;
}

class FaultMatrixTest : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrixTest, TheRunEndsOnTimeAndLogsTheFailure) {
  const Flow& flow = *GetParam().flow;
  const Fault fault = GetParam().fault;
  // The upload goes to the address of the top scores, which must answer for the name entry
  // to open: a refused upload cannot be set up without refusing them too.
  if (fault == Fault::kRefused && flow.road == Road::kName) GTEST_SKIP() << "not reachable";

  FaultServer server(fault, flow.faultyPaths);
  ClosedLoopbackPort closed;
  const bool refused = fault == Fault::kRefused;
  const std::string good = server.url();
  const std::string none = closed.url("");
  AnswerTheRest(server, refused && flow.refuseAdTag ? none : good,
                refused && flow.refuseMedia ? none : good);

  TempDir dir;
  std::string args = "--headless --wait-network --http-timeout-ms " + std::to_string(kTimeLimitMs) +
                     " --data-dir " + (dir.path() / "data").string();
  const std::string services = refused && flow.refuseServices ? none : good;
  args += " --backend-url " + services + " --ip-lookup-url " + services +
          " --device-registry-url " + services;
  args += " --probe-url " + (refused && flow.refuseProbe ? none : good) + "/probe";
  int frames = 0;
  switch (flow.road) {
    case Road::kLaunch:
      args += " --scene MainMenu --frames 150";
      frames = 150;
      break;
    case Road::kWin: {
      const std::string replay = std::string(POURLY_FIXTURES_DIR) + "/replays/menu_to_level1.json";
      args += " --replay " + replay + " --frames 900";
      frames = static_cast<int>(ReadJson(replay)["frames"].size()) + 900;
      break;
    }
    case Road::kName: {
      const auto replay = dir.path() / "name.json";
      const nlohmann::json r = NameReplay();
      std::ofstream(replay) << r.dump();
      args += " --scene 1 --replay " + replay.string() + " --frames 120";
      frames = static_cast<int>(r["frames"].size()) + 120;
      break;
    }
  }
  SCOPED_TRACE(args);

  const PourlyRun run = RunPourlyLogged(args, kWallClockGuardSeconds);
  ASSERT_NE(run.code, kHungCode) << "still running after " << kWallClockGuardSeconds << " s";
  ASSERT_EQ(run.code, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
  const auto summary = nlohmann::json::parse(run.out);
  const std::string log = "\n" + run.err;
  EXPECT_EQ(summary["frames"], frames);
  for (const std::string& text : flow.logged)
    EXPECT_NE(log.find("\n" + text), std::string::npos) << "no line starting " << text;
  for (const std::string& text : flow.notLogged)
    EXPECT_EQ(log.find("\n" + text), std::string::npos) << "a line starting " << text;
  EXPECT_EQ(summary["offline"], flow.offline) << run.out;
  if (!refused) {
    const auto met = server.faultedPaths();
    for (const std::string& prefix : flow.faultyPaths)
      EXPECT_TRUE(std::any_of(met.begin(), met.end(),
                              [&](const std::string& p) { return p.rfind(prefix, 0) == 0; }))
          << "nothing asked for " << prefix;
  }
  if (flow.road == Road::kName) {
    EXPECT_EQ(summary["scores_submitted"], 1) << run.out;
  }
  if (std::string(flow.name) == "vast" || std::string(flow.name) == "mp3") {
    EXPECT_EQ(summary["ads_failed"], 1) << run.out;
    EXPECT_EQ(summary["ads_started"], 0) << run.out;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.flow->name) + "_" + std::string(FaultName(info.param.fault));
}

INSTANTIATE_TEST_SUITE_P(EveryFlowEveryFault, FaultMatrixTest, ::testing::ValuesIn(AllCases()),
                         CaseName);

}  // namespace
}  // namespace pourly::testing
