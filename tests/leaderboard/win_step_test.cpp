// What the win step hands over to, in the shipped level 1: a win that opens a new highest level
// starts the eligibility check, which asks for the regular ad once the top scores are in; a win
// of a level already passed asks for the ad at once and fetches no list.
#include "leaderboard_fixture.h"
#include "level/glass_fill.h"

namespace pourly::testing {
namespace {

TEST_F(LeaderboardTest, TheWinStepChoosesBetweenTheEligibilityCheckAndTheAd) {
  const struct {
    const char* what;
    int highestBefore;  // level 1 sits at build index 2
    bool checks;
  } cases[] = {
      {"a first win of the level", 1, true},
      {"the level won before", 2, false},
      {"a later level won before", 5, false},
  };
  LoadMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine().LoadSceneNow("1");
    Frame();
    ASSERT_TRUE(FramesUntilQuiet());
    PlayerPrefs::SetInt("mu", c.highestBefore);
    const size_t listsBefore = backend_.requestsTo("/video_games/topscore/29").size();
    log_.clear();

    FindObjectOfType<GlassFill>()->nextScene();
    EXPECT_EQ(log_.contains("checking score eligibility"), c.checks);
    EXPECT_EQ(Count("zu: normal ad requested"), c.checks ? 0 : 1) << "the check asks later";
    ASSERT_TRUE(FramesUntilQuiet());
    EXPECT_EQ(backend_.requestsTo("/video_games/topscore/29").size() - listsBefore,
              c.checks ? 1u : 0u);
    EXPECT_EQ(Count("zu: normal ad requested"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), std::max(c.highestBefore, 2));
  }
}

}  // namespace
}  // namespace pourly::testing
