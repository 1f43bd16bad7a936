// The level select's marks: the ring on the level Play would open, the open tiles with their
// star slots, the star total, and Escape back to the main menu; the win panel's stars popping in.
#include "menus/level_select_marks.h"

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "menus/pop_in.h"
#include "menus/star_total.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/progress_store.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// The fixture lays a second canvas with the marks over a level menu of three tiles. The build
// holds levels 1 to 3 as well, so every tile has a level. No scene is loaded in SetUp, which
// leaves each test free to store progress before the menu reads it.
class LevelSelectMarksTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    std::vector<kit::Object> menu = kit::LevelMenu(3);
    menu.push_back(
        std::move(kit::Object("Marks")
                      .With(kit::Component("Canvas", {{"sortOrder", 1}}))
                      .With(kit::Component("LevelSelectMarks", {{"openTile", "level_button_slots"},
                                                                {"nextRing", "/Marks/Grid/Next"}}))
                      .With(kit::Component("BackKey", {{"scene", "MainMenu"}}))
                      .Child(kit::Object("Grid").Child(
                          kit::Object("Next").Inactive().With(kit::Component("Image"))))
                      .Child(kit::Object("Total")
                                 .With(kit::Component("Text"))
                                 .With(kit::Component("StarTotal")))));
    assets_.Scene("LevelMenu", menu);
    assets_.Scene("MainMenu", std::vector<kit::Object>{kit::Object("Title")});
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild({"MainMenu", "LevelMenu", "1", "2", "3"});
    engine(options);
    // The stored progress is cleared so that a test does not start from what another one left
    // behind.
    PlayerPrefs::DeleteAll();
  }
  // Progress has to be stored before this call, and the frame after the load lets the marks, the
  // ring and the total settle before they are read.
  void Open() {
    engine().LoadSceneNow("LevelMenu");
    Frame();
  }
  LevelSelectMarks& marks() { return *engine().FindObjectOfType<LevelSelectMarks>(); }
  // The path is walked down from the root's transform, which reaches the ring while it is inactive
  // too. One case reads it in that state.
  GameObject& ring() {
    return engine().Find("Marks")->transform().Find("Grid")->Find("Next")->gameObject();
  }
  std::string total() {
    return engine()
        .Find("Marks")
        ->transform()
        .Find("Total")
        ->gameObject()
        .GetComponent<Text>()
        ->text;
  }

  testing::TempAssets assets_;
};

// Winning a level opens the next one, so the ring belongs on the highest open level. With 2 and 3
// opened that is level 3. Opening 4 as well goes past the three levels of the build, which means
// all are won and no level is left to mark.
TEST_F(LevelSelectMarksTest, TheRingMarksTheLevelPlayWouldOpenAndGoesOnceAllAreWon) {
  struct Case {
    std::vector<int> opened;
    const char* marked;  // nullptr: no ring
  } cases[] = {{{}, "1"}, {{2}, "2"}, {{2, 3}, "3"}, {{2, 3, 4}, nullptr}};
  for (const Case& c : cases) {
    // Each case starts from an empty store, otherwise the levels opened by the case before would
    // still count.
    PlayerPrefs::DeleteAll();
    for (int n : c.opened) ProgressStore::Open(n);
    Open();
    SCOPED_TRACE(c.marked ? c.marked : "none");
    if (!c.marked) {
      EXPECT_EQ(marks().marked(), nullptr);
      EXPECT_FALSE(ring().activeSelf());
      continue;
    }
    // An assertion that ends the test is needed here, because the next lines dereference the
    // marked tile.
    ASSERT_NE(marks().marked(), nullptr);
    EXPECT_EQ(marks().marked()->name(), c.marked);
    EXPECT_TRUE(ring().activeSelf());
    EXPECT_EQ(ring().transform().position(), marks().marked()->transform().position());
  }
}

// Level 1 adds 2, level 2 adds 3 in place of its stored 7, and level 9 adds nothing, which makes
// 5. The possible total is three levels of three stars, 9.
TEST_F(LevelSelectMarksTest, TheTotalCountsEachLevelsStarsHeldToThree) {
  ProgressStore::Open(2);
  ProgressStore::SetStars("1", 2);
  ProgressStore::SetStars("2", 7);  // a bad value counts as the most a level gives
  ProgressStore::SetStars("9", 3);  // no level of this build
  Open();
  EXPECT_EQ(StarTotal::Won(), 5);
  EXPECT_EQ(StarTotal::Possible(), 9);
  EXPECT_EQ(total(), "\u2605 5 / 9");
}

TEST_F(LevelSelectMarksTest, EscapeGoesBackToTheMainMenu) {
  Open();
  engine().input().keys = {Key::Escape};
  Frame();
  EXPECT_EQ(engine().activeSceneName(), "MainMenu");
}

TEST(PopInTest, AStarGrowsFromNothingPastItsSizeAndSettles) {
  struct Case {
    float t, low, high;
  } cases[] = {
      {-0.1f, 0, 0},        {0, 0, 0},     {0.05f, 0.01f, 0.9f},
      {0.25f, 1.01f, 1.2f}, {0.35f, 1, 1}, {3, 1, 1},
  };
  for (const Case& c : cases) {
    const float k = PopIn::ScaleAt(c.t, 0.35f);
    EXPECT_GE(k, c.low) << c.t;
    EXPECT_LE(k, c.high) << c.t;
  }
  // With a duration of zero there is no growth to show, so the star has its full size at once.
  EXPECT_EQ(PopIn::ScaleAt(0.1f, 0), 1);
}

}  // namespace
}  // namespace pourly
