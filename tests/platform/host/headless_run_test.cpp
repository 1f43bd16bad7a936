/*
 * Runs the program through RunPourly with whole command lines and judges it from outside: by exit
 * code, by the JSON summary it prints, and by the key-value store it leaves in its data directory.
 * Replay files written by the tests feed it frames and keys.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/audio/internal/media_volume.h"
#include "platform/store/key_value_store.h"
#include "support/loopback_server.h"
#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

using testing::RunPourly;

std::string Fixtures() {
  return std::string(POURLY_FIXTURES_DIR) + "/host_assets";
}

// Callers share this directory, so what one run keeps is there for the next. The volume test has
// to start from an empty store and therefore uses a TempDir of its own.
std::string DataDir() {
  auto d = ProcessTempDir() / "headless";
  std::filesystem::create_directories(d);
  return d.string();
}

TEST(HeadlessRunTest, PrintsOneSummaryLine) {
  auto r = RunPourly("--headless --assets " + Fixtures() +
                     " --scene Plain --frames 12 --data-dir " + DataDir());
  ASSERT_EQ(r.code, 0);
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["scene"], "Plain");
  EXPECT_EQ(j["frames"], 12);
  // The last character is a newline and the first newline is that same character, so the output is
  // exactly one line.
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
}

TEST(HeadlessRunTest, RunsTheReplayPlusTheFrames) {
  auto replay = ProcessTempDir() / "headless-replay.json";
  std::ofstream(replay) << R"({"frames": [{}, {}, {}, {}, {}]})";
  auto r = RunPourly("--headless --assets " + Fixtures() + " --scene Plain --replay " +
                     replay.string() + " --frames 3 --data-dir " + DataDir());
  ASSERT_EQ(r.code, 0);
  // Five empty replay frames and three from --frames make 8: the flag adds to the replay and does
  // not cap it.
  EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 8);
}

// The media volume of a headless run: the stored level, or --volume's for the run, stepped by
// the replay's "-" and "=" keys, which keep the new level.
TEST(HeadlessRunTest, TheVolumeComesFromTheFlagAndTheReplaysKeys) {
  TempDir scratch;
  const std::filesystem::path& dir = scratch.path();
  const auto replay = dir / "keys.json";
  // Up, nothing, up, down: one level higher in the end, unless the top of the range swallows a
  // step.
  std::ofstream(replay) << R"({"frames": [{"keys": ["="]}, {}, {"keys": ["="]}, {"keys": ["-"]}]})";
  // Opens the store anew after each run, so it sees what that run wrote. No level is negative, so
  // -1 can only mean that nothing was kept.
  auto stored = [&] {
    return KeyValueStore::Open(dir / "data" / "pourly.db")->GetInt(MediaVolume::kStoreKey, -1);
  };
  auto run = [&](const std::string& more) {
    return RunPourly("--headless --assets " + Fixtures() + " --scene Plain --frames 1 --data-dir " +
                     (dir / "data").string() + " " + more)
        .code;
  };
  // The order of the runs matters, as they share one store. With the flag and the replay the level
  // goes 3, 4, 5, 4.
  ASSERT_EQ(run("--volume 3"), 0);
  EXPECT_EQ(stored(), -1) << "the flag alone keeps nothing";
  ASSERT_EQ(run("--volume 3 --replay " + replay.string()), 0);
  EXPECT_EQ(stored(), 4);
  // Without the flag the run starts from the 4 kept before and goes 5, 6, 5.
  ASSERT_EQ(run("--replay " + replay.string()), 0);
  EXPECT_EQ(stored(), 5) << "from the stored level";
  // The flag wins over the stored 5. Both steps up are held at 15, so the one step down ends at
  // 14.
  ASSERT_EQ(run("--volume=15 --replay " + replay.string()), 0);
  EXPECT_EQ(stored(), 14) << "held at 15, then one down";
  std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, BadInputExitsWithCodeTwo) {
  auto bad = ProcessTempDir() / "headless-bad.json";
  // Valid JSON, but x is text where a replay needs a number.
  std::ofstream(bad) << R"({"frames": [{"x": "left"}]})";
  // The cases fail at different stages: reading flags, loading the replay, finding or loading the
  // scene, and checking ranges and addresses, where port 99999 is above 65535. All must end the
  // same way, with code 2 and no summary.
  for (std::string args : std::vector<std::string>{
           "--headless --nope", "--headless --frames abc",
           "--headless --scene Plain --replay " + bad.string(), "--headless --scene Nowhere",
           "--headless --scene Broken", "--headless --volume 16", "--headless --volume=-1",
           "--headless --backend-url http://host:99999",
           "--headless --probe-url http://x:80:90/"}) {
    auto r = RunPourly(args + " --assets " + Fixtures() + " --data-dir " + DataDir());
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

TEST(HeadlessRunTest, TheSummaryTellsTheStateOfThePlatformServices) {
  // The launch scene on the embedded backend: its probe answers, so no overlay.
  auto online = RunPourly("--headless --scene MainMenu --frames 120 --data-dir " + DataDir());
  ASSERT_EQ(online.code, 0);
  auto j = nlohmann::json::parse(online.out);
  EXPECT_EQ(j["offline"], false);
  EXPECT_TRUE(j["probes"].is_number_integer());
  EXPECT_EQ(j["app_activations"], 1);

  // Nothing answers on this port, so the probe fails. The run still exits with 0: being offline is
  // a state to report, not an error.
  testing::ClosedLoopbackPort closed;
  auto offline = RunPourly("--headless --scene MainMenu --frames 600 --probe-url " +
                           closed.url("/generate_204") + " --data-dir " + DataDir());
  ASSERT_EQ(offline.code, 0);
  j = nlohmann::json::parse(offline.out);
  EXPECT_EQ(j["offline"], true);
  EXPECT_GE(j["probes"], 1);
}

}  // namespace
}  // namespace pourly
