// The leaderboard panel of the launch scene: fetched on every opening, redrawn from every list
// the backend client parses while it is open.
#include "leaderboard/panel_leaderboard.h"

#include "leaderboard/leaderboard_entry.h"
#include "leaderboard_fixture.h"

namespace pourly::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class PanelTest : public LeaderboardTest {
 protected:
  // Replaces the empty list that the base fixture set for the same path, so that an opening finds
  // two rows, Ann with 42 and Bo with 7.
  PanelTest() { backend_.Answer("/video_games/topscore/29", 200, kTopScores); }

  GameObject& board() { return *kept().panelLeaderboard; }
  PanelLeaderboard& panel() { return *board().GetComponent<PanelLeaderboard>(); }
  // Also waits for the fetch to be answered, so a test can read the rows right after it.
  void Open() {
    kept().OpenLoaderboard();
    ASSERT_TRUE(FramesUntilQuiet());
  }
  // Rank, name and score of each row on display, top to bottom.
  Rows Shown() {
    Rows out;
    for (Transform* t : panel().leaderboard_container->transform().children()) {
      // Rows replaced by a redraw can still be children of the container while they wait for
      // destruction; counted, they would stand beside the new ones.
      if (t->gameObject().destroyPending()) continue;
      auto* row = t->gameObject().GetComponent<LeaderboardEntry>();
      out.push_back({row->prank->text, row->pname->text, row->pscore->text});
    }
    return out;
  }
  // Builds the payload in the type the panel reads, a shared pointer to constant rows; the bad
  // list further down is an int instead.
  static std::shared_ptr<const ScoreRows> List(std::initializer_list<Score> rows) {
    return std::make_shared<const ScoreRows>(rows);
  }
  // Counts from the start of the test, so compare it with an earlier reading.
  int topScoreRequests() {
    return static_cast<int>(backend_.requestsTo("/video_games/topscore/29").size());
  }
};

TEST_F(PanelTest, OpeningShowsTheBackendsRowsInItsOrderFromCopiesOfTheTemplate) {
  LoadMenu();
  Open();
  EXPECT_EQ(Shown(), (Rows{{"1", "Ann", "42"}, {"2", "Bo", "7"}}));
  EXPECT_TRUE(log_.contains("leaderboard list recieved: 2"));

  LeaderboardEntry& entry = *panel().leaderboard_entry;
  EXPECT_FALSE(entry.gameObject().activeSelf()) << "the template is never shown";
  EXPECT_EQ(entry.pname->text, "");
  // Inside the container the template would be listed by Shown as a row, even while inactive.
  EXPECT_NE(entry.transform().parent(), &panel().leaderboard_container->transform());

  Frame();  // laid out before drawing: one under the other
  auto& rows = panel().leaderboard_container->transform().children();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_GT(rows[0]->localPosition().y, rows[1]->localPosition().y);
  EXPECT_EQ(rows[0]->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(PanelTest, TheEmptyNoteStandsOnlyWhileNoRowsShow) {
  backend_.Answer("/video_games/topscore/29", 200, "[]");
  LoadMenu();
  Open();
  GameObject* note = panel().emptyNote.get();
  ASSERT_NE(note, nullptr) << "the shipped panel has its note";
  EXPECT_TRUE(note->activeSelf()) << "an empty list raises no update; the note stands";
  backend_.Answer("/video_games/topscore/29", 200, kTopScores);
  // Closed first, so that Open is a new opening and fetches the answer just set.
  board().SetActive(false);
  Open();
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_FALSE(note->activeSelf());
}

TEST_F(PanelTest, ClosingAndOpeningAgainListensOnce) {
  LoadMenu();
  Open();
  board().SetActive(false);
  Open();
  // Drops the lines of both openings. From here one raised list logs one line per listener, so a
  // listener left over from the first opening would make it 2.
  log_.clear();
  API_Manager::OnLeaderboardListUpdated.Raise(List({{"Cy", 3}, {"Di", 2}, {"Ed", 1}}));
  EXPECT_EQ(Count("refreshing leaderboard"), 1);
  Frame();
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(PanelTest, AListWhileClosedChangesNothingAndTheNextOpeningFetchesAnew) {
  LoadMenu();
  Open();
  board().SetActive(false);
  // Cy's single row would replace the two on display if the closed panel still listened.
  API_Manager::OnLeaderboardListUpdated.Raise(List({{"Cy", 3}}));
  Frame();
  EXPECT_EQ(Shown().size(), 2u);

  int fetches = topScoreRequests();
  backend_.Answer("/video_games/topscore/29", 200, R"([{"player":"Cy","score":3}])");
  Open();
  EXPECT_EQ(topScoreRequests(), fetches + 1);
  EXPECT_EQ(Shown(), (Rows{{"1", "Cy", "3"}}));
}

TEST_F(PanelTest, AnUploadWhileOpenRedrawsIt) {
  LoadMenu();
  Open();
  // Set after the opening, so the three rows can only come from a fetch that the upload sets off;
  // Cy's 9 stands between 42 and 7.
  backend_.Answer("/video_games/topscore/29", 200,
                  R"([{"player":"Ann","score":42},{"player":"Cy","score":9},)"
                  R"({"player":"Bo","score":7}])");
  API_Manager::UploadScore("Cy", 9);
  ASSERT_TRUE(FramesUntilQuiet());
  EXPECT_EQ(Shown(), (Rows{{"1", "Ann", "42"}, {"2", "Cy", "9"}, {"3", "Bo", "7"}}));
}

TEST_F(PanelTest, NoListKeepsTheRowsAndABadOneIsLoggedWithNoRowsLeft) {
  LoadMenu();
  Open();
  API_Manager::OnLeaderboardListUpdated.Raise();
  EXPECT_EQ(Shown().size(), 2u);

  // A payload of the wrong type: the old rows are already gone when the refresh fails, so the
  // panel ends up empty with one error logged.
  API_Manager::OnLeaderboardListUpdated.Raise(std::make_shared<const int>(5));
  EXPECT_TRUE(Shown().empty());
  auto errors = LinesStartingWith("", LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The message, the game's own line break (kept: only outside text is escaped) and the trace.
  EXPECT_NE(errors[0].find("\n   at PanelLeaderboard.RefreshLeaderboard"), std::string::npos)
      << errors[0];
}

// The large values guard against six significant digits, the default of streams and %g, which
// would turn 1e6 into 1e+06 and 2147483647 into 2.14748e+09.
TEST(LeaderboardEntryTest, ScoresShowInTheirShortestForm) {
  for (auto [score, text] : {std::pair{42.0, "42"},
                             {-3.0, "-3"},
                             {0.0, "0"},
                             {2147483647.0, "2147483647"},
                             {1e6, "1000000"}})
    EXPECT_EQ(LeaderboardEntry::ScoreText(score), text) << score;
}

}  // namespace
}  // namespace pourly::testing
