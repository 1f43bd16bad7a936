// The level's outcome as the headless host sees it: the summary fields and how many frames a
// run still takes after a win or a loss.
#include "progress/level_outcome.h"

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "platform/core/time.h"
#include "progress/progress_registration.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

class LevelOutcomeTest : public testing::EngineTest {
 protected:
  // The fields are compared as dumped text, which depends on their order; ordered_json keeps them
  // as AddProgressSummary added them.
  nlohmann::ordered_json Summary() {
    SummaryLine line;
    AddProgressSummary(line);
    return line.fields();
  }
};

// Counting water is not an end: however many frames pass, there is no stop until Won or Lost is
// recorded.
TEST_F(LevelOutcomeTest, ARunningLevelHasNoEndAndAnEmptySummary) {
  EXPECT_EQ(LevelStopAfterFrames(), std::nullopt) << "nothing has recorded an outcome";
  LevelOutcome::Current().Counted(12);
  Frames(10);
  EXPECT_EQ(LevelStopAfterFrames(), std::nullopt);
  EXPECT_EQ(Summary().dump(), R"({"result":"running","stars":0,"counted":12})");
}

TEST_F(LevelOutcomeTest, ARunStopsThreeGameSecondsAfterTheEnd) {
  Frames(5);
  LevelOutcome::Current().Counted(71);
  LevelOutcome::Current().Won(2);
  // Three game seconds at 60 frames a second are 180 frames, so 179 frames later one is left.
  EXPECT_EQ(LevelStopAfterFrames(), 180);
  Frames(179);
  EXPECT_EQ(LevelStopAfterFrames(), 1);
  Frame();
  EXPECT_EQ(LevelStopAfterFrames(), 0);
  Frames(3);
  EXPECT_EQ(LevelStopAfterFrames(), 0) << "never negative";
  EXPECT_EQ(Summary().dump(), R"({"result":"won","stars":2,"counted":71})");
}

TEST_F(LevelOutcomeTest, TheWaitStandsStillWithTheGame) {
  LevelOutcome::Current().Lost();
  Frames(60);
  Time::SetTimeScale(0);
  Frames(600);
  // The wait is measured in game time: 60 frames use up 60 of the 180, and the 600 frames at time
  // scale 0 use none, which leaves 120.
  EXPECT_EQ(LevelStopAfterFrames(), 120);
}

TEST_F(LevelOutcomeTest, ALateWinReplacesTheLossAndALossNeverReplacesAWin) {
  auto& outcome = LevelOutcome::Current();
  outcome.Lost();
  // By now 80 frames of the loss's wait are left; the win discards them and starts again at 180.
  Frames(100);
  outcome.Won(1);
  EXPECT_EQ(outcome.result(), LevelOutcome::Result::Won);
  EXPECT_EQ(LevelStopAfterFrames(), 180) << "the wait restarts at the win";
  Frames(30);
  // The refused loss must leave the wait alone too: 180 less the 30 frames since the win is 150.
  outcome.Lost();
  EXPECT_EQ(outcome.result(), LevelOutcome::Result::Won);
  EXPECT_EQ(LevelStopAfterFrames(), 150);
}

TEST_F(LevelOutcomeTest, EverySceneLoadStartsAFreshRecord) {
  testing::TempAssets assets;
  assets.Scene("1", nlohmann::json::array());
  EngineOptions options;
  options.assets = assets.root();
  options.build = testing::TestBuild({"1"});
  engine(options);
  engine().LoadSceneNow("1");
  LevelOutcome::Current().Counted(40);
  LevelOutcome::Current().Lost();
  // Loading the same scene again counts as a new run, so both the count of 40 and the loss are
  // gone.
  engine().LoadSceneNow("1");
  EXPECT_EQ(LevelStopAfterFrames(), std::nullopt);
  EXPECT_EQ(Summary().dump(), R"({"result":"running","stars":0,"counted":0})");
}

}  // namespace
}  // namespace pourly
