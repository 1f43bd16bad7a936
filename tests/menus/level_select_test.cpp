// The level select: which buttons open from the stored progress, their stars and padlocks,
// the numbering, the Delete key, and the level title of a level scene.
#include <gtest/gtest.h>

#include <vector>

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "menus/level_counter.h"
#include "menus/locked_levels.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// The menu has four buttons, while the build has only the levels 1, 2 and 12. In the build list
// MainMenu is 0 and LevelMenu is 1, so level 1 has index 2, the same number as the level that a
// win on it opens.
class LevelSelectTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    assets_.Scene("LevelMenu", kit::LevelMenu(4));
    // Level 12 is there to give the title test a name with two digits.
    for (std::string level : {"1", "2", "12"}) assets_.Scene(level, kit::TitledLevel());
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild({"MainMenu", "LevelMenu", "1", "2", "12"});
    engine(options);
  }

  // Levels count from 1 and children from 0. Within a button the helpers below rely on a fixed
  // child order: the label is child 0, the star container child 1 and the padlock child 2.
  Transform& button(int n) { return *engine().Find("Grid")->transform().GetChild(n - 1); }
  bool open(int n) { return button(n).gameObject().GetComponent<Button>()->interactable; }
  Text& label(int n) { return *button(n).GetChild(0)->gameObject().GetComponent<Text>(); }
  bool lockShown(int n) { return button(n).GetChild(2)->gameObject().activeSelf(); }
  // Each star's own active flag is counted, so the result does not depend on whether the container
  // around them is active.
  int starsShown(int n) {
    int shown = 0;
    for (Transform* s : button(n).GetChild(1)->children()) shown += s->gameObject().activeSelf();
    return shown;
  }

  testing::TempAssets assets_;
};

// No frame runs after the load, so the buttons must have their look by the time LoadSceneNow
// returns. A locked button differs in three ways: it is not interactable, its label is at half
// opacity and its padlock is shown.
TEST_F(LevelSelectTest, WithAnEmptyStoreOnlyLevelOneIsOpen) {
  engine().LoadSceneNow("LevelMenu");
  EXPECT_TRUE(open(1));
  EXPECT_EQ(label(1).color, (Color{1, 1, 1, 1}));
  EXPECT_FALSE(lockShown(1));
  for (int n = 2; n <= 4; ++n) {
    EXPECT_FALSE(open(n)) << n;
    EXPECT_EQ(label(n).color, (Color{1, 1, 1, 0.5f})) << n;
    EXPECT_TRUE(lockShown(n)) << n;
  }
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(starsShown(n), 0) << n;
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 1);
  EXPECT_EQ(button(1).GetChild(1)->localScale(), (Vec3{1, 1, 1})) << "the star container is reset";
}

// Values outside 0 to 3 show no stars at all; a stored 7 is not held to three here, unlike in the
// star total. The scene is loaded again for each case because the stars are set from the store on
// loading.
TEST_F(LevelSelectTest, StoredStarsShowOnTheirButtons) {
  struct Case {
    int stored;
    int shown;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("Star1", c.stored);
    engine().LoadSceneNow("LevelMenu");
    EXPECT_EQ(starsShown(1), c.shown) << "stored " << c.stored;
    // One star must be the first child, so the stars fill from the start of the row.
    EXPECT_TRUE(button(1).GetChild(1)->GetChild(0)->gameObject().activeSelf() == (c.shown >= 1));
  }
  PlayerPrefs::SetInt("Star3", 3);  // a locked level shows no stars, whatever is stored
  engine().LoadSceneNow("LevelMenu");
  EXPECT_EQ(starsShown(3), 0);
}

// Each button goes by its own key: 2 and 4 are stored, so level 3 between them stays locked. The
// load then raises "mu" to 4, the highest open level. A stored 9 is already above that and stays.
TEST_F(LevelSelectTest, AWonLevelOpensTheNextOneAndAKeyOpenedLevelRaisesTheHighest) {
  PlayerPrefs::SetInt("2", 1);  // what winning level 1 (build index 2) stores
  PlayerPrefs::SetInt("4", 1);  // opened, though "mu" never reached it
  engine().LoadSceneNow("LevelMenu");
  EXPECT_TRUE(open(2));
  EXPECT_FALSE(open(3));
  EXPECT_TRUE(open(4));
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 4);

  PlayerPrefs::SetInt("mu", 9);  // never lowered
  engine().LoadSceneNow("LevelMenu");
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 9);
}

// Deleting empties the store, but the buttons were set up when the scene loaded and do not read it
// again. Level 2 therefore still looks open with level 1's three stars beside it, until the second
// load finds the store empty.
TEST_F(LevelSelectTest, DeleteClearsTheWholeStoreAndTheButtonsKeepTheirLookUntilReloaded) {
  PlayerPrefs::SetInt("2", 1);
  PlayerPrefs::SetInt("Star1", 3);
  PlayerPrefs::SetString("savedname", "Ann");
  engine().LoadSceneNow("LevelMenu");
  engine().input().keys.push_back(Key::Delete);
  Frame();
  EXPECT_FALSE(PlayerPrefs::HasKey("2"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Star1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("savedname"));
  EXPECT_FALSE(PlayerPrefs::HasKey("mu"));
  EXPECT_TRUE(open(2));
  EXPECT_EQ(starsShown(1), 3);

  engine().LoadSceneNow("LevelMenu");
  EXPECT_TRUE(open(1));
  EXPECT_FALSE(open(2));
  EXPECT_EQ(starsShown(1), 0);
}

TEST_F(LevelSelectTest, ButtonsAreNumberedInOrderAndLoadTheirLevel) {
  engine().LoadSceneNow("LevelMenu");
  Transform& grid = engine().Find("Grid")->transform();
  // A wrong name is planted on the second button. The next frame puts back "2", which shows that
  // the number comes from the button's place in the grid.
  grid.GetChild(1)->gameObject().SetName("seven");
  Frame();
  EXPECT_EQ(grid.GetChild(1)->gameObject().name(), "2");
  EXPECT_EQ(label(2).text, "2");
  EXPECT_EQ(label(2).fontSize, LockedLevels::kLabelFontSize);

  // The method behind the button is called directly, without a pointer click. The scene is checked
  // after a frame, once the requested load has been carried out.
  button(2).gameObject().GetComponent<LockedLevels>()->LevelMenu();
  Frame();
  EXPECT_EQ(engine().activeSceneName(), "2");
}

// The word is spaced out letter by letter and followed by two spaces, but the level's name is
// added as it is, so 12 keeps its digits together.
TEST_F(LevelSelectTest, ALevelShowsItsTitle) {
  for (std::string level : {"1", "12"}) {
    engine().LoadSceneNow(level);
    Frame();
    EXPECT_EQ(engine().Find("Title")->GetComponent<Text>()->text, "L e v e l  " + level);
  }
}

// A phone held sideways: the grid of six to a row is laid out again ten to a row with larger
// buttons, drawn at a fingertip's size (3 screen pixels a CSS pixel); turned back, every button
// is where the scene put it.
TEST_F(LevelSelectTest, HeldSidewaysTheGridTakesTenToARowAtAFingertipsSize) {
  engine().LoadSceneNow("LevelMenu");
  std::vector<Vec3> placed;
  for (int n = 1; n <= 4; ++n) {
    // Level 3 gives row 1 and column 0, so it is placed at x = -82.5 and y = 370. The two columns
    // lie evenly on both sides of x = 0.
    const int row = (n - 1) / 2, column = (n - 1) % 2;  // two to a row in the scene
    placed.push_back({165.0f * column - 82.5f, 540.0f - 170.0f * row, 0});
    button(n).SetLocalPosition(placed.back());
    button(n).gameObject().GetComponent<Button>()->size = {140, 140};
  }
  // This is a screen of 844 by 390 CSS pixels at three screen pixels each. The same factor of 3 is
  // divided out again below, where a button must be at least 44 CSS pixels wide.
  engine().input().screenWidth = 844 * 3;
  engine().input().screenHeight = 390 * 3;
  Frame();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // All four buttons fit in one row of ten. A button 140 high has its top 70 above its centre;
    // grown by a factor g it reaches 70 g above, so the centre must drop by (g - 1) * 70 for the
    // top edge to stay at 610.
    EXPECT_FLOAT_EQ(button(n).localPosition().y, 540 - (LevelCounter::kWideGrowth - 1) * 70)
        << "one row, its top kept";
    EXPECT_GE(button(n).gameObject().GetComponent<Button>()->screenRect().size().x / 3, 44);
  }
  // The step of 165 between columns grows by the same factor as the buttons, so the larger buttons
  // keep their gaps in proportion.
  EXPECT_FLOAT_EQ(button(2).localPosition().x - button(1).localPosition().x,
                  165 * LevelCounter::kWideGrowth);
  EXPECT_EQ(button(1).localScale().x, LevelCounter::kWideGrowth);
  engine().input().screenWidth = 390 * 3;
  engine().input().screenHeight = 844 * 3;
  Frame();
  for (int n = 1; n <= 4; ++n) {
    // The comparison is exact: the wide layout must give back the placed positions themselves,
    // with no rounding left over from growing and shrinking.
    EXPECT_EQ(button(n).localPosition(), placed[n - 1]) << n;
    EXPECT_EQ(button(n).localScale(), (Vec3{1, 1, 1})) << n;
  }
}

}  // namespace
}  // namespace pourly
