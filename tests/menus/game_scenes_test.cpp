// The game's own scenes and replays: every level is won by its replay, and a player goes from
// the main menu through the level select into the levels, wins, goes on, loses and retries.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "leaderboard/check_score_eligibility.h"
#include "level/glass_fill.h"
#include "platform/core/log.h"
#include "platform/host/replay.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "progress/level_outcome.h"
#include "services/devlogger.h"
#include "settings/settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace pourly {
namespace {

const std::filesystem::path kAssets = POURLY_ASSETS_DIR;

class GameScenesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    engine(kit::GameOptions());
    // The launch scene's connectivity check would cover the menus on a machine without internet.
    engine().data<Settings>().CONNECTIVITY_PROBE_URL = probe_.url("/generate_204");
  }

  // Runs a replay from the level's first frame, then idle frames up to `total` frames in all.
  void PlayReplay(const std::string& level, int total) {
    Replay replay = Replay::Load(kAssets / "solutions" / (level + ".json"));
    for (int f = 0; f < total; ++f) {
      replay.Apply(f, engine().input());
      engine().Frame(1.0 / 60);
    }
  }
  // A press and a release on a point of the 1080x1920 reference frame (origin at the centre).
  void Click(Vec2 reference) {
    Vec2 screen{540 + reference.x, 960 - reference.y};
    Press(screen);
    Frame();
    Release(screen);
    Frame();
    Idle();
    Frame();  // the scene a button asked for loads at the end of the release frame
  }
  GameObject* retryPanel() { return CHeckScoreEligibility::instance->GOPanel.get(); }
  static int ShownChildren(const Transform& t, int count) {
    int shown = 0;
    for (int i = 0; i < count; ++i) shown += t.GetChild(i)->gameObject().activeSelf();
    return shown;
  }
  Transform& grid() { return engine().Find("Grid")->transform(); }

  testing::LoopbackServer probe_{
      {{"GET", "/generate_204",
        [](const httplib::Request&, httplib::Response& res) { res.status = 204; }}}};
};

TEST_F(GameScenesTest, EveryLevelIsWonByItsReplayWithThreeStars) {
  for (std::string level : {"1", "2", "3"}) {
    LogCapture log;
    engine().LoadSceneNow(level);
    PlayReplay(level, 600);
    EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Won) << "level " << level;
    EXPECT_EQ(LevelOutcome::Current().stars(), 3) << "level " << level;
    EXPECT_GE(engine().FindObjectOfType<GlassFill>()->count(), GlassFill::kWinCount);
    EXPECT_FALSE(retryPanel()->activeSelf()) << "won before the countdown ran out";
    for (auto& line : log.lines())
      EXPECT_NE(line.level, LogLevel::Error) << level << ": " << line.text;
  }
}

TEST_F(GameScenesTest, TheLevelSelectHoldsAButtonPerLevelAndOnlyTheBuildsLevelsAreShown) {
  engine().LoadSceneNow("LevelMenu");
  Frame();
  const auto& scenes = engine().build().scenes;
  const int levels = static_cast<int>(std::count_if(scenes.begin(), scenes.end(), [](auto& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  }));
  ASSERT_GE(levels, 50);
  ASSERT_EQ(grid().childCount(), levels);
  for (int i = 0; i < levels; ++i) {
    GameObject& button = grid().GetChild(i)->gameObject();
    EXPECT_EQ(button.name(), std::to_string(i + 1));
    EXPECT_EQ(button.activeSelf(), engine().build().sceneIndex(button.name()) == i + 2)
        << "button " << i + 1 << " with " << scenes.size() << " scenes in the build";
  }
}

TEST_F(GameScenesTest, FromTheMenuThroughAWinAndALossAndARetry) {
  engine().LoadSceneNow("MainMenu");
  Frame();
  CHeckScoreEligibility* kept = CHeckScoreEligibility::instance.get();
  ASSERT_TRUE(kept);

  Click({-440, 860});  // the level select (Play would open level 1 itself)
  ASSERT_EQ(engine().activeSceneName(), "LevelMenu");
  Click({-247, 540});  // level 2 is locked
  EXPECT_EQ(engine().activeSceneName(), "LevelMenu");
  Click({-412, 540});  // level 1
  ASSERT_EQ(engine().activeSceneName(), "1");

  PlayReplay("1", 480);
  EXPECT_EQ(ShownChildren(engine().Find("LevelComplete")->transform(), 3), 3)
      << "the panel shows the three stars";
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 2);

  Click({190, -190});  // next
  ASSERT_EQ(engine().activeSceneName(), "2");
  EXPECT_EQ(CHeckScoreEligibility::instance.get(), kept) << "the level's own copy went at once";

  Click({0, -700});  // a plain tap starts the level; the water goes into the flame
  Frames(598);       // the countdown began with the release
  EXPECT_FALSE(retryPanel()->activeSelf());
  Frame();
  EXPECT_TRUE(retryPanel()->activeSelf()) << "the countdown ran out";
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Lost);

  Click({-110, -60});  // retry
  EXPECT_EQ(engine().activeSceneName(), "2");
  EXPECT_FALSE(retryPanel()->activeSelf());
  EXPECT_FALSE(kept->countdownStarted());
  PlayReplay("2", 540);
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Won);

  Click({-190, -190});  // home
  ASSERT_EQ(engine().activeSceneName(), "MainMenu");
  Click({-440, 860});  // the level select
  ASSERT_EQ(engine().activeSceneName(), "LevelMenu");
  EXPECT_EQ(ShownChildren(*grid().GetChild(0)->Find("Stars"), 3), 3);
  for (int level = 1; level <= 3; ++level)
    EXPECT_TRUE(grid().GetChild(level - 1)->gameObject().GetComponent<Button>()->interactable)
        << "level " << level << " is open";
}

// The developer log's button is there in every scene of the build and covers none of its
// controls, those of its panels not shown yet included.
TEST_F(GameScenesTest, TheDeveloperLogsButtonCoversNoControlOfAnyScene) {
  engine().LoadSceneNow("MainMenu");
  Frame();
  ASSERT_TRUE(Devlogger::kept());
  const Transform& logger = Devlogger::kept()->transform();
  const Button& toggle = *logger.Find("Toggle")->gameObject().GetComponent<Button>();
  const UiRect mine = toggle.screenRect();
  auto under = [](const Transform* t, const Transform& root) {
    for (; t; t = t->parent())
      if (t == &root) return true;
    return false;
  };
  std::function<void(const Transform&, const std::string&)> check = [&](const Transform& t,
                                                                        const std::string& scene) {
    const GameObject& go = t.gameObject();
    for (const UiElement* e : go.GetComponents<UiElement>()) {
      const bool control = dynamic_cast<const Button*>(e) || dynamic_cast<const Slider*>(e) ||
                           dynamic_cast<const InputField*>(e);
      if (!control || under(&t, logger)) continue;
      const UiRect r = e->screenRect();
      const bool overlaps = r.min.x < mine.max.x && mine.min.x < r.max.x && r.min.y < mine.max.y &&
                            mine.min.y < r.max.y;
      EXPECT_FALSE(overlaps) << scene << ": " << go.path();
    }
    for (const Transform* child : t.children()) check(*child, scene);
  };
  for (const std::string& scene : engine().build().scenes) {
    engine().LoadSceneNow(scene);
    Frame();
    EXPECT_TRUE(toggle.isActiveAndEnabled()) << scene;
    for (const GameObject* root : engine().rootObjects()) check(root->transform(), scene);
  }
}

}  // namespace
}  // namespace pourly
