// The button operations: scene navigation by name and build index, reloading with the
// countdown cancelled, closing panels and the calls into optional components.
#include "progress/button_manager.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "progress/optional_operations.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

using nlohmann::json;

// Stands in for a component that a build may or may not carry.
class OptionalProbe : public Behaviour {
 public:
  // Lists Ring under the string that CallOperationOf is given. Silent is not listed, so it serves
  // as the unknown operation on a known type.
  static void Describe(Describer<OptionalProbe>& d) { d.op("Ring", &OptionalProbe::Ring); }
  void Ring() { ++rings; }
  int rings = 0;
};

// SetUp writes the scene files and starts an engine on them, and a test may start another with
// UseBuild. All the scenes hold the same objects, so only activeSceneName tells one from another.
class ButtonManagerTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    TypeRegistry::Register<OptionalProbe>("OptionalProbe");
    // GOPanel is bound by path to Retry, which starts inactive. A countdown that was cancelled
    // must leave it so, and that is what the tests check after long runs of frames.
    json keeper = {
        {"name", "Keeper"},
        {"components", {{{"type", "CHeckScoreEligibility"}, {"GOPanel", "/Keeper/Retry"}}}},
        {"children", {{{"name", "Retry"}, {"active", false}}}}};
    // Two ButtonManagers with different surroundings: Buttons sits at the root, Close inside
    // Panel. Fresh carries no component and is there to be compared before and after a reload.
    json scene = json::array(
        {keeper,
         {{"name", "Buttons"}, {"components", {{{"type", "ButtonManager"}}}}},
         {{"name", "Panel"},
          {"children", {{{"name", "Close"}, {"components", {{{"type", "ButtonManager"}}}}}}}},
         {{"name", "Fresh"}}});
    for (std::string name : {"MainMenu", "LevelMenu", "1", "2", "3", "sandbox"})
      assets_.Scene(name, scene);
    // The order gives the build indices, counted from 0: "3" is at 4 and sandbox at 5. The scene
    // after the last level therefore exists but is not a level.
    UseBuild({"MainMenu", "LevelMenu", "1", "2", "3", "sandbox"});
  }

  // Starts an engine whose build lists just these scenes. The files stay in assets_, so a test can
  // call it again with a shorter list to change which scene comes last.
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
    // Gives the scene change asked for by the operation a frame to happen, so callers can read
    // activeSceneName straight away.
    Frame();
  }
  // Looked up on every call, because a scene load replaces the objects and a reference kept across
  // it would dangle.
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
      {"1", &ButtonManager::NextLevel, "2"},
      {"2", &ButtonManager::NextLevel, "3"},          // whether or not the store has opened it
      {"3", &ButtonManager::NextLevel, "LevelMenu"},  // the last level: what follows is no level
      {"2", &ButtonManager::Reload, "2"},
  };
  // Each case loads its own starting scene, so the cases do not depend on their order.
  for (const Case& c : cases) {
    PressIn(c.from, c.op);
    EXPECT_EQ(engine().activeSceneName(), c.to) << "from " << c.from;
  }
}

// Here "2" has index 3, the last of four, so there is no next scene to look at.
TEST_F(ButtonManagerTest, NextLevelAtTheEndOfTheBuildGoesToTheLevelSelect) {
  UseBuild({"MainMenu", "LevelMenu", "1", "2"});
  PressIn("2", &ButtonManager::NextLevel);
  EXPECT_EQ(engine().activeSceneName(), "LevelMenu");
}

TEST_F(ButtonManagerTest, ReloadCancelsTheCountdownAndBuildsTheLevelAfresh) {
  engine().LoadSceneNow("1");
  Frame();
  // Kept only to compare addresses; it must not be dereferenced once the scene has been reloaded.
  GameObject* before = engine().Find("Fresh");
  kept().Countdown();
  Frames(300);
  buttons().Reload();
  // Read before the next frame, so the cancelling has to happen inside Reload and not later with
  // the scene load.
  EXPECT_FALSE(kept().countdownStarted());
  Frame();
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
  // The new scene's components get their first frame before the countdown is looked at.
  Frame();
  EXPECT_FALSE(kept().countdownStarted());
  Frames(900);
  EXPECT_FALSE(kept().GOPanel->activeSelf());
}

// Close switches off the parent and leaves its own object's flag alone, hence activeSelf stays
// true while activeInHierarchy turns false.
TEST_F(ButtonManagerTest, CloseHidesThePanelItSitsIn) {
  engine().LoadSceneNow("1");
  Frame();
  GameObject* panel = engine().Find("Panel");
  GameObject* close = engine().Find("Close");
  close->GetComponent<ButtonManager>()->Close();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  EXPECT_FALSE(close->activeInHierarchy()) << "the button goes with its panel";

  buttons().Close();  // a button with no parent closes nothing
  EXPECT_TRUE(engine().Find("Buttons")->activeSelf());
}

TEST_F(ButtonManagerTest, OptionalOperationsRunOnlyWhereTheyExist) {
  engine().LoadSceneNow("1");
  // The type is registered in SetUp but no object carries it yet, so being registered is not
  // enough.
  EXPECT_FALSE(CallOperationOf("OptionalProbe", "Ring")) << "no such component in the scene";
  GameObject* go = engine().CreateObject("Probe");
  auto* probe = go->AddComponent<OptionalProbe>();
  EXPECT_TRUE(CallOperationOf("OptionalProbe", "Ring"));
  EXPECT_FALSE(CallOperationOf("OptionalProbe", "Silent")) << "no such operation";
  EXPECT_FALSE(CallOperationOf("NoSuchType", "Ring"));
  // Of the four calls above, one found both component and operation.
  EXPECT_EQ(probe->rings, 1);

  // Until the ad controller and the leaderboard panel exist, their buttons do nothing.
  buttons().Hint();
  buttons().leaderboard();
  buttons().Ad();
  Frame();
  EXPECT_EQ(engine().activeSceneName(), "1");
}

TEST_F(ButtonManagerTest, ACallThatGoesNowhereSaysSoOnce) {
  engine().LoadSceneNow("1");
  engine().CreateObject("Probe")->AddComponent<OptionalProbe>();
  // The whole list of captured texts is compared below, so any further message logged from here on
  // fails the test.
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    CallOperationOf("NoSuchType", "Ring");
    CallOperationOf("OptionalProbe", "Silent");
  }
  // The type has already been reported with Ring. A new operation name still gets its own line, so
  // seven calls give three messages.
  CallOperationOf("NoSuchType", "Knock");
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                "NoSuchType.Ring: no such component in the game; the call does nothing",
                "OptionalProbe.Silent: the component has no such operation; the call does nothing",
                "NoSuchType.Knock: no such component in the game; the call does nothing"}));
}

}  // namespace
}  // namespace pourly
