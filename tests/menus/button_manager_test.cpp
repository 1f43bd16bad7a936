// The button operations: scene navigation by name and build index, reloading with the
// countdown cancelled, closing panels and the calls into optional components.
#include "menus/button_manager.h"

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/missing_component.h"
#include "platform/store/player_prefs.h"
#include "progress/progress_store.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// Runs the button operations in a real engine, on small scenes written to a temporary asset folder
// that all hold the same objects. A test loads a scene, steps a frame so its components start,
// calls an operation and steps again before it looks at the active scene. The build list given to
// the engine decides which scene comes next, so some tests swap it. The countdown lives in a
// controller reached through a shared instance, which is how it can outlast a scene change.
class ButtonManagerTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    // "Buttons" has no parent and "Close" sits in "Panel", which gives both cases of closing.
    // "Fresh" is there only to be compared before and after a reload.
    const std::vector<kit::Object> scene = {
        kit::Keeper(), kit::Object("Buttons").With(kit::Component("ButtonManager")),
        kit::Object("Panel").Child(kit::Object("Close").With(kit::Component("ButtonManager"))),
        kit::Object("Fresh")};
    for (std::string name : {"MainMenu", "LevelMenu", "1", "2", "3", "sandbox"})
      assets_.Scene(name, scene);
    // The order sets the build indices: "1" is 2, "3" is 4 and "sandbox" is 5. What follows the
    // last level is thus a scene whose name is no number.
    UseBuild({"MainMenu", "LevelMenu", "1", "2", "3", "sandbox"});
  }

  // Gives the engine a new build list over the same asset folder. Call it before loading a scene,
  // as the tests go on with the engine configured here.
  void UseBuild(std::vector<std::string> scenes) {
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild(std::move(scenes));
    engine(options);
  }
  // Loads `scene`, runs its first frame, then presses the operation on its buttons.
  void PressIn(const std::string& scene, void (ButtonManager::*op)()) {
    engine().LoadSceneNow(scene);
    Frame();
    (buttons().*op)();
    // The operation may only request the scene change, so a frame has to pass before the active
    // scene is checked.
    Frame();
  }
  // Looked up on each call, because a scene load replaces the component and a kept reference would
  // point at the old one.
  ButtonManager& buttons() { return *engine().Find("Buttons")->GetComponent<ButtonManager>(); }
  CHeckScoreEligibility& kept() { return *CHeckScoreEligibility::instance; }

  testing::TempAssets assets_;
};

TEST_F(ButtonManagerTest, NavigatesByNameAndBuildIndex) {
  struct Case {
    const char* from;
    void (ButtonManager::*op)();
    const char* to;
  } cases[] = {
      {"1", &ButtonManager::Home, "MainMenu"},
      {"MainMenu", &ButtonManager::Play, "LevelMenu"},
      {"MainMenu", &ButtonManager::PlayNextLevel, "1"},  // nothing won yet
      {"1", &ButtonManager::LevelSelect, "LevelMenu"},
      {"1", &ButtonManager::NextLevel, "2"},
      {"2", &ButtonManager::NextLevel, "3"},          // whether or not the store has opened it
      {"3", &ButtonManager::NextLevel, "LevelMenu"},  // the last level: what follows is no level
      {"2", &ButtonManager::Reload, "2"},
  };
  for (const Case& c : cases) {
    PressIn(c.from, c.op);
    EXPECT_EQ(engine().activeSceneName(), c.to) << "from " << c.from;
  }
}

// "2" has index 3, the last of four, so index 4 does not exist. Scene "3" is still in the asset
// folder, which shows that the build list decides and not the files.
TEST_F(ButtonManagerTest, NextLevelAtTheEndOfTheBuildGoesToTheLevelSelect) {
  UseBuild({"MainMenu", "LevelMenu", "1", "2"});
  PressIn("2", &ButtonManager::NextLevel);
  EXPECT_EQ(engine().activeSceneName(), "LevelMenu");
}

TEST_F(ButtonManagerTest, ReloadCancelsTheCountdownAndBuildsTheLevelAfresh) {
  engine().LoadSceneNow("1");
  Frame();
  GameObject* before = engine().Find("Fresh");
  kept().Countdown();
  Frames(300);
  buttons().Reload();
  // Checked before the next frame, so Reload itself must cancel the countdown rather than leave it
  // to the reloaded scene.
  EXPECT_FALSE(kept().countdownStarted());
  Frame();
  // Only the addresses are compared; the old object may be gone by now and must not be
  // dereferenced.
  EXPECT_NE(engine().Find("Fresh"), before);
  Frames(900);
  EXPECT_FALSE(kept().GOPanel->activeSelf());
}

TEST_F(ButtonManagerTest, ASceneWithButtonsCancelsACountdownLeftRunning) {
  engine().LoadSceneNow("1");
  Frame();
  kept().Countdown();
  Frames(60);
  engine().LoadSceneNow("LevelMenu");  // left by other means than the buttons
  // No button is pressed here, so the cancelling has to come from the new scene starting up, which
  // needs this frame.
  Frame();
  EXPECT_FALSE(kept().countdownStarted());
  Frames(900);
  EXPECT_FALSE(kept().GOPanel->activeSelf());
}

TEST_F(ButtonManagerTest, CloseHidesThePanelItSitsIn) {
  engine().LoadSceneNow("1");
  Frame();
  GameObject* panel = engine().Find("Panel");
  GameObject* close = engine().Find("Close");
  close->GetComponent<ButtonManager>()->Close();
  // Close switches off the parent and not its own object, so the button's own flag stays true.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  EXPECT_FALSE(close->activeInHierarchy()) << "the button goes with its panel";

  buttons().Close();  // a button with no parent closes nothing
  EXPECT_TRUE(engine().Find("Buttons")->activeSelf());
}

TEST_F(ButtonManagerTest, WithoutTheKeptControllersTheButtonsDoNothingAndSaySoOnce) {
  engine().LoadSceneNow("1");
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    buttons().Hint();
    buttons().leaderboard();
  }
  Frame();
  EXPECT_EQ(engine().activeSceneName(), "1");
  // Reported directly, twice with the same text, to check the once-only rule apart from any
  // button. With the two rounds above that makes six calls and three messages.
  ReportMissingOnce("SetupForMergingAP.LoadSendTags", "no ad controller");
  ReportMissingOnce("SetupForMergingAP.LoadSendTags", "no ad controller");
  std::vector<std::string> missing;
  for (const auto& t : log.texts())
    if (t.find("the call does nothing") != std::string::npos) missing.push_back(t);
  EXPECT_EQ(missing.size(), 3u) << "the hint button, the leaderboard button and the ad, once each";
  EXPECT_NE(std::find(missing.begin(), missing.end(),
                      "SetupForMergingAP.LoadSendTags: no ad controller; the call does nothing"),
            missing.end());
}

// The search takes the lowest level n whose key n + 1 is absent. With {2, 3} levels 1 and 2 are
// won, so it opens 3; with {3} key 2 is missing, so it opens 1.
TEST_F(ButtonManagerTest, PlayNextLevelOpensTheFirstLevelNotYetWonAndTheLevelSelectOnceAllAre) {
  // A win of level n opens n + 1 (its store key is the number); winning the last opens one more.
  struct Case {
    std::vector<int> opened;
    const char* to;
  } cases[] = {
      {{}, "1"},
      {{2}, "2"},
      {{2, 3}, "3"},
      {{3}, "1"},  // level 1 itself was never won
      {{2, 3, 4}, "LevelMenu"},
  };
  for (const Case& c : cases) {
    // Without this the keys of earlier rows would remain, and {3} would still find 2 open and not
    // lead to level 1.
    PlayerPrefs::DeleteAll();
    for (int n : c.opened) ProgressStore::Open(n);
    ProgressStore::SetStars("1", 0);  // stars alone say nothing about a win
    PressIn("MainMenu", &ButtonManager::PlayNextLevel);
    EXPECT_EQ(engine().activeSceneName(), c.to) << "opened: " << c.opened.size();
  }
}

TEST_F(ButtonManagerTest, AfterTheLastLevelNextGoesToTheClosingScreenWhenTheBuildHasOne) {
  assets_.Scene("Closing", {kit::Object("Buttons").With(kit::Component("ButtonManager"))});
  // "Closing" takes index 5, where the usual list has "sandbox". Neither name is a number, yet
  // this one is opened instead of the level select.
  UseBuild({"MainMenu", "LevelMenu", "1", "2", "3", "Closing"});
  PressIn("2", &ButtonManager::NextLevel);
  EXPECT_EQ(engine().activeSceneName(), "3");
  PressIn("3", &ButtonManager::NextLevel);
  EXPECT_EQ(engine().activeSceneName(), "Closing");
}

}  // namespace
}  // namespace pourly
