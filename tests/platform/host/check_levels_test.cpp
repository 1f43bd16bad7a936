/*
 * Runs the level check on fixture levels with a small fake game and compares its verdict with the
 * stars promised in a table of solutions. The return value tells the outcomes apart: 0 when the
 * levels keep their promise, 1 when one falls short, 2 when the input cannot be used.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/host/check_levels.h"

namespace pourly {
namespace {

std::filesystem::path Levels() { return std::filesystem::path(POURLY_FIXTURES_DIR) / "levels"; }

// A stand-in for the game: level 1 wins with 3 stars, level 2 with `secondStars`.
GameHooks FakeGame(int secondStars) {
  GameHooks h;
  // The star count is captured by value, since the hook is called after FakeGame has returned.
  h.addSummary = [secondStars](SummaryLine& line) {
    // The active scene is looked up when the summary is made, so one hook can serve both levels.
    bool second = Engine::current().activeSceneName() == "2";
    line.Add("result", "won");
    line.Add("stars", second ? secondStars : 3);
  };
  return h;
}

TEST(CheckLevelsTest, ReadsTheTableOfSolutions) {
  auto stars = ReadPromisedStars(Levels() / "solutions" / "README.md");
  EXPECT_EQ(stars, (std::map<int, int>{{1, 3}, {2, 2}}));
}

TEST(CheckLevelsTest, PassesWhenEveryLevelKeepsItsPromise) {
  HostOptions o;
  o.assets = Levels();
  o.frames = 5;  // ignored: each level runs its replay to the end of the default run
  std::ostringstream out, err;
  EXPECT_EQ(CheckLevels(o, FakeGame(2), out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("level 1: won, 3 stars, 1800 frames\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("all 2 levels won"), std::string::npos);
}

TEST(CheckLevelsTest, NamesTheLevelThatEarnsFewerStars) {
  HostOptions o;
  o.assets = Levels();
  std::ostringstream out, err;
  // Level 2 still wins but with 1 star against the promised 2, which is enough to fail the check.
  EXPECT_EQ(CheckLevels(o, FakeGame(1), out, err), 1);
  EXPECT_NE(out.str().find("level 2: won, 1 star, 1800 frames (the table promises 2)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("failed: 2\n"), std::string::npos);
}

TEST(CheckLevelsTest, AMissingTableIsAnInputError) {
  HostOptions o;
  o.assets = std::filesystem::path(POURLY_FIXTURES_DIR) / "assets";
  std::ostringstream out, err;
  // Without a table nothing can be compared, so this is told apart from a failed level and
  // reported on the error stream.
  EXPECT_EQ(CheckLevels(o, FakeGame(3), out, err), 2);
  EXPECT_NE(err.str().find("cannot open the table of solutions"), std::string::npos);
}

}  // namespace
}  // namespace pourly
