// The sandbox level with its winning replay: the ramp stroke starts the pour, the second
// stroke is cut off at the ground, the fluid fills the glass; and the run repeats exactly.
#include <gtest/gtest.h>

#include <cstring>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "level/dynamic_particle.h"
#include "level/game_manager.h"
#include "level_fixture.h"
#include "platform/core/summary.h"
#include "platform/host/replay.h"
#include "platform/physics/rigidbody2d.h"
#include "progress/progress_store.h"

namespace pourly::testing {
namespace {

class SandboxTest : public LevelTest {
 protected:
  struct Run {
    nlohmann::json summary;
    uint64_t hash = 0;  // of every particle's position at the end
    int strokesAtRelease = 0;
    bool startedAtRelease = false;
    size_t cutPoints = 0;
  };

  Run Play(int frames) {
    engine(kit::GameOptions());
    Replay replay = Replay::Load(engine().assets() / "solutions" / "sandbox.json");
    engine().LoadSceneNow("sandbox");
    Run run;
    for (int f = 0; f < frames; ++f) {
      replay.Apply(f, engine().input());
      engine().Frame(1.0 / 60);
      auto* gm = FindObjectOfType<GameManager>();
      if (f == 41) {  // the ramp stroke's release
        run.strokesAtRelease = gm->strokes();
        run.startedAtRelease = gm->physicsStarted();
      }
      if (gm->cutOff() && run.cutPoints == 0) run.cutPoints = gm->points().size();
    }
    SummaryLine line;
    AddGameSummary(line);
    run.summary = line.fields();
    for (auto* p : engine().FindObjectsOfType<DynamicParticle>()) {
      Vec3 q = p->transform().position();
      uint32_t bits[2];
      std::memcpy(&bits[0], &q.x, 4);
      std::memcpy(&bits[1], &q.y, 4);
      run.hash = (run.hash ^ bits[0]) * 1099511628211ull;
      run.hash = (run.hash ^ bits[1]) * 1099511628211ull;
    }
    return run;
  }
};

TEST_F(SandboxTest, TheReplayDrawsPoursAndWins) {
  Run run = Play(450);
  EXPECT_EQ(run.strokesAtRelease, 1);
  EXPECT_TRUE(run.startedAtRelease);
  EXPECT_GT(run.cutPoints, 2u);  // the second stroke stopped at the ground
  EXPECT_LT(run.cutPoints, 7u);
  const auto& s = run.summary;
  EXPECT_EQ(s["strokes"], 2);
  EXPECT_EQ(s["physics_started"], true);
  EXPECT_EQ(s["particles_created"], 3 * 181);
  EXPECT_GT(s["particles_alive"].get<int>(), 300);
  EXPECT_LT(s["particles_alive"].get<int>(), 3 * 181);  // heat took some
  EXPECT_GT(s["ink"].get<double>(), 0.76);              // still three stars' worth
  EXPECT_EQ(s["result"], "won");
  EXPECT_EQ(s["stars"], 3);
}

TEST_F(SandboxTest, AWinOfTheDeveloperSceneStoresNoProgress) {
  Run run = Play(720);  // the win, then its 2 s step
  ASSERT_EQ(run.summary["result"], "won");
  EXPECT_EQ(engine().activeSceneBuildIndex(), -1);
  EXPECT_EQ(ProgressStore::HighestLevel(), 1);
  EXPECT_EQ(ProgressStore::Stars("sandbox"), 0);
  EXPECT_FALSE(ProgressStore::IsOpen("-1"));
}

TEST_F(SandboxTest, TheSameReplayGivesTheSameRun) {
  Run a = Play(300);
  Run b = Play(300);
  EXPECT_EQ(a.summary, b.summary);
  EXPECT_EQ(a.hash, b.hash);
}

}  // namespace
}  // namespace pourly::testing
