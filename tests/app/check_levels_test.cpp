/*
 * Runs the level checker on small fixture levels with a fake game that reports the stars. Each
 * level plays its solution replay; the stars must reach the promise in the solution file, and the
 * final physics state must match the hash pinned there. The result is 0 when all is well, 1 when a
 * level fails and 2 when the input is wrong. Pinning writes that hash and a trace with one entry
 * per frame, which a later check uses to name the first frame that differs. Tests that write
 * therefore work on a copy of the levels.
 */
#include "app/check_levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/physics/physics_state_hash.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

// The fixture directory itself, shared by all tests: read from it, but never pin or write here.
std::filesystem::path Levels() {
  return std::filesystem::path(POURLY_FIXTURES_DIR) / "levels";
}

// A stand-in for the game: level 1 wins with 3 stars, level 2 with `secondStars`.
GameHooks FakeGame(int secondStars) {
  GameHooks h;
  // The stars are captured by value because the hook runs long after this function has returned.
  // It tells the levels apart by the active scene, so it has to be called while that level's
  // engine is current.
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
  // One star against a promise of two is a failed level, not bad input, so the result is 1 and the
  // run still gets its report line.
  EXPECT_EQ(CheckLevels(o, FakeGame(1), out, err), 1);
  EXPECT_NE(out.str().find("level 2: won, 1 star, 1800 frames (the replay promises 2)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("failed: 2\n"), std::string::npos);
}

// A copy of the fixture levels whose second solution is `solution` (none: left as it is).
class LevelsCopy {
 public:
  explicit LevelsCopy(const std::string& solution = "") {
    std::filesystem::copy(Levels(), dir_.path(), std::filesystem::copy_options::recursive);
    // Written after the copy, so that it replaces the fixture's own second solution.
    if (!solution.empty()) std::ofstream(dir_.path() / "solutions" / "2.json") << solution;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// The four solutions have no promise at all, a number of stars out of range, stars given as text,
// and JSON that breaks off. Each gives 2, and the error names the file.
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

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CheckLevelsTest, ReadsThePinnedStateOrSaysWhatIsWrongWithIt) {
  TempDir dir;
  const auto file = dir.path() / "1.json";
  std::ofstream(file) << R"({"expect": {"stars": 1, "state": "0123456789abcdef"}, "frames": []})";
  EXPECT_EQ(ReadPinnedState(file), "0123456789abcdef");
  std::ofstream(file) << R"({"expect": {"stars": 1}, "frames": []})";
  // A missing state is no error here. Only a state that is present but malformed throws.
  EXPECT_EQ(ReadPinnedState(file), std::nullopt);
  // A state is a string of exactly 16 lower-case hex digits. These are upper case, one digit
  // short, and a bare number.
  for (const std::string state : {R"("0123456789ABCDEF")", R"("0123456789abcde")", "12"}) {
    std::ofstream(file) << R"({"expect": {"stars": 1, "state": )" + state + R"(}, "frames": []})";
    try {
      ReadPinnedState(file);
      ADD_FAILURE() << state << " was taken as a state";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("1.json: expect.state"), std::string::npos) << e.what();
    }
  }
}

TEST(CheckLevelsTest, PinningChangesOnlyTheExpectMember) {
  TempDir dir;
  const auto file = dir.path() / "1.json";
  // The line breaks and spacing in this text would be lost if the file were parsed and written out
  // again. Comparing the whole file shows that pinning edits the text in place and leaves the
  // recorded frames as they were.
  const std::string frames = R"("screen": {"width": 10, "height": 20}, "frames": [
{"pressed": true, "x": 5, "y": 5},
{"released": true}]}
)";
  std::ofstream(file) << R"({"expect": {"stars": 2}, )" + frames;
  PinState(file, "00000000000000ff");
  EXPECT_EQ(ReadAll(file), R"({"expect": {"stars": 2, "state": "00000000000000ff"}, )" + frames);
  // A second pin replaces the first and does not add another state member, and the stars beside it
  // stay.
  PinState(file, "00000000000000aa");
  EXPECT_EQ(ReadPinnedState(file), "00000000000000aa");
  EXPECT_EQ(ReadPromisedStars(file), 2);

  // With no expect member to extend, pinning puts a new one at the front.
  std::ofstream(file) << "{" + frames;
  PinState(file, "00000000000000ff");
  EXPECT_EQ(ReadAll(file), R"({"expect": {"state": "00000000000000ff"}, )" + frames);
}

// A level 2 whose box falls, so its state changes every frame.
void AddFallingBox(const std::filesystem::path& levels, float height) {
  std::ofstream(levels / "scenes" / "2.json")
      << R"({"objects": [{"name": "Ground"}, {"name": "Box", "position": [0, )" << height
      << R"(, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})";
}

// The fixture levels with the falling box, pinned.
class PinnedLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    AddFallingBox(copy.dir(), 5);
    o.assets = copy.dir();
    // The fake game has to earn the two stars that level 2 promises, or the levels would not pin.
    // A failure here keeps the test body from running on levels without pins.
    ASSERT_EQ(CheckLevels(o, FakeGame(2), pinOut, err, LevelCheck::kPin), 0) << pinOut.str();
  }
  LevelsCopy copy;
  HostOptions o;
  std::ostringstream pinOut, err;
};

TEST_F(PinnedLevels, PassUntilTheirSimulationChanges) {
  EXPECT_NE(pinOut.str().find("all 2 levels pinned"), std::string::npos) << pinOut.str();
  const auto trace = ReadTrace(copy.dir() / "solutions" / "traces" / "2.txt");
  ASSERT_EQ(trace.size(), 1800u);
  EXPECT_NE(trace[0], trace[1]) << "the box falls";
  // The pinned state is the last entry of the trace written as text, so the two files have to be
  // changed together.
  EXPECT_EQ(ReadPinnedState(copy.dir() / "solutions" / "2.json"), HashText(trace.back()));

  std::ostringstream same;
  // Nothing was changed since pinning, so the same replay must end in the same state.
  EXPECT_EQ(CheckLevels(o, FakeGame(2), same, err), 0) << same.str();

  // The same level with its box a little higher differs from the first frame on.
  AddFallingBox(copy.dir(), 5.5f);
  std::ostringstream moved;
  EXPECT_EQ(CheckLevels(o, FakeGame(2), moved, err), 1);
  EXPECT_NE(moved.str().find("level 2: won, 2 stars, 1800 frames (state "), std::string::npos)
      << moved.str();
  EXPECT_NE(moved.str().find("it first differs after frame 1 of "), std::string::npos)
      << moved.str();
  EXPECT_NE(moved.str().find("failed: 2\n"), std::string::npos) << moved.str();
}

TEST_F(PinnedLevels, NameTheFirstFrameThatDiffersFromTheTrace) {
  const auto traceFile = copy.dir() / "solutions" / "traces" / "2.txt";
  auto trace = ReadTrace(traceFile);
  // Entries count from zero, so index 39 is the state after frame 40.
  trace[39] ^= 1;
  // The last entry is changed too, and pinned below. If the pinned state still matched the run,
  // the level would pass and the altered frame 40 would not be reported.
  trace.back() ^= 1;
  WriteTrace(traceFile, trace);
  PinState(copy.dir() / "solutions" / "2.json", HashText(trace.back()));
  std::ostringstream check;
  EXPECT_EQ(CheckLevels(o, FakeGame(2), check, err), 1);
  EXPECT_NE(check.str().find("first differs after frame 40 of "), std::string::npos) << check.str();

  // The pin alone still fails the level. Without the trace only the frame can no longer be named.
  std::filesystem::remove(traceFile);
  std::ostringstream noTrace;
  EXPECT_EQ(CheckLevels(o, FakeGame(2), noTrace, err), 1);
  EXPECT_NE(noTrace.str().find("(no trace to compare: "), std::string::npos) << noTrace.str();
}

TEST(CheckLevelsTest, ALevelWithoutAPinnedStateFails) {
  LevelsCopy copy(R"({"expect": {"stars": 2}, "frames": []})");
  HostOptions o;
  o.assets = copy.dir();
  std::ostringstream out, err;
  // The stars are enough, yet the level fails: a state that was never pinned is reported together
  // with the command that pins it, and is not passed over.
  EXPECT_EQ(CheckLevels(o, FakeGame(2), out, err), 1);
  EXPECT_NE(out.str().find("level 2: won, 2 stars, 1800 frames (no pinned state: pourly "
                           "--pin-levels pins it)"),
            std::string::npos)
      << out.str();
}

TEST(CheckLevelsTest, ASceneNamedRunsThatLevelAlone) {
  LevelsCopy copy;
  AddFallingBox(copy.dir(), 5);
  HostOptions o;
  o.assets = copy.dir();
  o.scene = "2";
  std::ostringstream out, err;
  ASSERT_EQ(CheckLevels(o, FakeGame(2), out, err, LevelCheck::kPin), 0) << out.str() << err.str();
  EXPECT_EQ(out.str().find("level 1:"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("all 1 levels pinned"), std::string::npos) << out.str();
  EXPECT_TRUE(ReadPinnedState(copy.dir() / "solutions" / "2.json"));
  // Level 1 keeps the state it had in the fixture, so pinning one level does not touch the
  // solutions of the others.
  EXPECT_EQ(ReadPinnedState(copy.dir() / "solutions" / "1.json"), "0000000000000000");

  o.scene = "Menu";
  std::ostringstream bad, badErr;
  // An unknown level is an input error and gives 2, unlike a level that ran and failed.
  EXPECT_EQ(CheckLevels(o, FakeGame(2), bad, badErr), 2);
  EXPECT_NE(badErr.str().find("--scene Menu: not a level of the build"), std::string::npos)
      << badErr.str();
}

}  // namespace
}  // namespace pourly
