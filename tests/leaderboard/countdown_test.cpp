// The restart countdown and the retry panel of the kept score-eligibility component, over real
// scene loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "progress/level_outcome.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// Each test starts in the menu with one live component. Frames advance time at sixty a second, so
// the ten-second countdown fires on the 600th frame after the call that starts it.
class CountdownTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    assets_.Scene("MainMenu", {kit::Keeper("/MenuName"), kit::Object("MenuName")});
    // Both levels carry a copy of the component wired to an inactive name entry of their own, so
    // the entry's name tells which scene handed it over. Fresh is there to be compared by address
    // across a reload.
    for (std::string level : {"1", "2"})
      assets_.Scene(
          level,
          {kit::Keeper("/LevelName" + level), kit::Object("LevelName" + level).Inactive(),
           kit::Object("Buttons").With(kit::Component("ButtonManager")), kit::Object("Fresh")});
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild({"MainMenu", "LevelMenu", "1", "2"});
    engine(options);
    engine().LoadSceneNow("MainMenu");
  }

  // Dereferences the instance unchecked, so a scene holding the component must have been loaded
  // first; SetUp's menu does that.
  CHeckScoreEligibility& kept() { return *CHeckScoreEligibility::instance; }
  bool panelShown() { return kept().GOPanel->activeSelf(); }
  static int Count(const LogCapture& log, std::string_view text) {
    auto t = log.texts();
    return static_cast<int>(std::count(t.begin(), t.end(), text));
  }

  testing::TempAssets assets_;
};

TEST_F(CountdownTest, ShowsThePanelOnceTenSecondsAfterTheFirstCall) {
  LogCapture log;
  kept().Countdown();
  Frames(300);
  kept().Countdown();  // neither restarts nor extends the running countdown
  // 300 + 299 = 599 frames since the first call, one short of ten seconds. Had the second call
  // restarted the count, the next frame would not show the panel.
  Frames(299);
  EXPECT_FALSE(panelShown());
  Frame();
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(Count(log, "Starting countdown"), 2);

  // Hidden by hand so that a second showing would be noticed; 900 frames outlast a whole further
  // countdown.
  kept().GOPanel->SetActive(false);
  Frames(900);
  EXPECT_FALSE(panelShown()) << "one countdown shows the panel once";
}

TEST_F(CountdownTest, AfterFiringFurtherCallsOnlyLogUntilCancelled) {
  kept().Countdown();
  Frames(600);
  ASSERT_TRUE(panelShown());
  kept().GOPanel->SetActive(false);

  // Captures only from here, so the 1 expected below is the second call's own line.
  LogCapture log;
  kept().Countdown();
  Frames(900);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(Count(log, "Starting countdown"), 1);

  kept().CancelCountdown();
  kept().Countdown();
  Frames(600);
  EXPECT_TRUE(panelShown()) << "a cancel makes the next call start afresh";
}

TEST_F(CountdownTest, CancelledInTimeShowsNothingAndALaterCallCountsAfresh) {
  kept().Countdown();
  Frames(540);
  kept().CancelCountdown();
  EXPECT_FALSE(kept().countdownStarted());
  // 540 + 600 frames run well past the 600th, where the cancelled countdown would have fired.
  Frames(600);
  EXPECT_FALSE(panelShown());

  kept().Countdown();
  // If the 540 frames from before the cancel still counted, the panel would show after 60 of
  // these.
  Frames(599);
  EXPECT_FALSE(panelShown());
  Frame();
  EXPECT_TRUE(panelShown());
}

TEST_F(CountdownTest, StandsStillWhileTheTimeScaleIsZero) {
  kept().Countdown();
  Frames(300);
  Time::SetTimeScale(0);
  Frames(1800);  // thirty seconds of real time, as during an audio ad
  EXPECT_FALSE(panelShown());
  Time::SetTimeScale(1);
  // 300 frames before the stop and 299 after it make 599; the 1800 in between add nothing.
  Frames(299);
  EXPECT_FALSE(panelShown());
  Frame();
  EXPECT_TRUE(panelShown());
}

TEST_F(CountdownTest, ALaterCopyHandsOverItsNameEntryAndDestroysItself) {
  CHeckScoreEligibility* first = &kept();
  GameObject* firstPanel = first->GOPanel.get();
  engine().LoadSceneNow("1");

  EXPECT_EQ(CHeckScoreEligibility::instance.get(), first);
  EXPECT_EQ(engine().FindObjectsOfType<CHeckScoreEligibility>().size(), 1u);
  EXPECT_EQ(first->GOPanel.get(), firstPanel) << "the kept instance keeps its own retry panel";
  ASSERT_TRUE(first->EnterName);
  EXPECT_EQ(first->EnterName->name(), "LevelName1");

  engine().LoadSceneNow("2");
  ASSERT_TRUE(first->EnterName);
  EXPECT_EQ(first->EnterName->name(), "LevelName2");
}

TEST_F(CountdownTest, RestartReloadsTheLevelWithoutItsCountdown) {
  engine().LoadSceneNow("1");
  Frame();  // its buttons start before the level's physics does
  GameObject* before = engine().Find("Fresh");
  kept().Countdown();
  Frames(600);
  ASSERT_TRUE(panelShown());

  kept().Restart();
  Frame();
  // The active scene was already 1 before the restart, so it takes the new Fresh object to prove a
  // reload.
  EXPECT_EQ(engine().activeSceneName(), "1");
  EXPECT_NE(engine().Find("Fresh"), before) << "the scene was built again";
  Frame();  // the new scene's buttons start
  EXPECT_FALSE(kept().countdownStarted());
  kept().GOPanel->SetActive(false);
  Frames(900);
  EXPECT_FALSE(panelShown()) << "the reloaded level has no countdown until its physics starts";
}

// A level's countdown and its retry panel end with the level, also in a scene without the
// game's buttons: the menu, with its own copy of the component, shows neither.
TEST_F(CountdownTest, TheCountdownAndTheRetryPanelEndWithTheLevel) {
  engine().LoadSceneNow("1");
  Frame();  // its buttons have started
  kept().Countdown();
  Frames(300);
  engine().LoadSceneNow("MainMenu");
  Frame();
  EXPECT_FALSE(kept().countdownStarted());
  Frames(900);
  EXPECT_FALSE(panelShown()) << "the level's countdown ran out after the level was left";
  // A hidden panel alone would not prove that the abandoned countdown did nothing; the outcome
  // must be untouched as well.
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Running);

  engine().LoadSceneNow("2");
  Frame();
  kept().sr();
  ASSERT_TRUE(panelShown());
  engine().LoadSceneNow("MainMenu");
  // Checked with no frame in between: the panel must be gone by the time the load returns.
  EXPECT_FALSE(panelShown()) << "the lost level's panel stays behind";
}

TEST_F(CountdownTest, TheShownPanelLosesTheLevelForTheSummary) {
  kept().sr();
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Lost);
}

}  // namespace
}  // namespace pourly
