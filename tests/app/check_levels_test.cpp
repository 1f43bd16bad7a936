#include "app/check_levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

std::filesystem::path Levels() {
  return std::filesystem::path(POURLY_FIXTURES_DIR) / "levels";
}

// A stand-in for the game: level 1 wins with 3 stars, level 2 with `secondStars`.
GameHooks FakeGame(int secondStars) {
  GameHooks h;
  h.addSummary = [secondStars](SummaryLine& line) {
    bool second = Engine::current().activeSceneName() == "2";
    line.Add("result", "won");
    line.Add("stars", second ? secondStars : 3);
  };
  return h;
}

TEST(CheckLevelsTest, ReadsThePromiseOfEachSolution) {
  EXPECT_EQ(ReadPromisedStars(Levels() / "solutions" / "1.json"), 3);
  EXPECT_EQ(ReadPromisedStars(Levels() / "solutions" / "2.json"), 2);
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
  EXPECT_EQ(CheckLevels(o, FakeGame(1), out, err), 1);
  EXPECT_NE(out.str().find("level 2: won, 1 star, 1800 frames (the replay promises 2)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("failed: 2\n"), std::string::npos);
}

// A copy of the fixture levels whose second solution is `solution`.
class LevelsCopy {
 public:
  explicit LevelsCopy(const std::string& solution) {
    std::filesystem::copy(Levels(), dir_.path(), std::filesystem::copy_options::recursive);
    std::ofstream(dir_.path() / "solutions" / "2.json") << solution;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

TEST(CheckLevelsTest, ASolutionWithoutAPromiseIsAnInputError) {
  for (const std::string solution :
       {R"({"frames": []})", R"({"expect": {"stars": 4}, "frames": []})",
        R"({"expect": {"stars": "3"}, "frames": []})", "{"}) {
    LevelsCopy copy(solution);
    HostOptions o;
    o.assets = copy.dir();
    std::ostringstream out, err;
    EXPECT_EQ(CheckLevels(o, FakeGame(3), out, err), 2) << solution;
    EXPECT_NE(err.str().find("2.json"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "") << "no level runs before every promise is read";
  }
}

}  // namespace
}  // namespace pourly
