// The eligibility check after a new highest level, the name entry and the submission, in the
// shipped scenes against a scripted backend.
#include "leaderboard_fixture.h"

namespace pourly::testing {
namespace {

// All cases share one loaded menu, and each runs a full check with its own progress and scripted
// answer.
TEST_F(LeaderboardTest, TheProgressMustBeatTheLowestListedScore) {
  struct Case {
    const char* name;
    int progress;
    int status;
    std::string answer;
    bool asked;
  };
  // Ends in the middle of Bo's row; a case completes it with the score and the remaining rows.
  const std::string rows = R"([{"player":"Ann","score":9},{"player":"Bo","score":)";
  // Progress must be strictly above the lowest score: against 9, 5 and 7 a 5 is refused, against
  // 9, 4 and 7 it is accepted. A progress of 1 does not ask for a name, even though it beats a
  // listed 0.
  const Case cases[] = {
      {"the first win, an empty list", 2, 200, "[]", true},
      {"nothing won yet", 1, 200, "[]", false},
      {"nothing won yet, a list of zeros", 1, 200, R"([{"player":"Ann","score":0}])", false},
      {"the lowest equals the progress", 5, 200, rows + R"(5},{"player":"Cy","score":7}])", false},
      {"the lowest is one below, mid-list", 5, 200, rows + R"(4},{"player":"Cy","score":7}])",
       true},
      {"the fetch failed", 5, 500, "down", false},
      {"the answer did not parse", 5, 200, "<html>", false},
  };
  LoadMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case left behind, or a panel opened by it would pass for this one's.
    nameEntry()->SetActive(false);
    EventSystem::SetSelectedGameObject(nullptr);
    backend_.Answer("/video_games/topscore/29", c.status, c.answer);
    log_.clear();
    Check(c.progress);

    EXPECT_TRUE(log_.contains("checking score eligibility"));
    EXPECT_EQ(nameEntry()->activeSelf(), c.asked);
    if (c.asked) {
      EXPECT_EQ(EventSystem::currentSelectedGameObject(), &field()->gameObject())
          << "the player can type at once";
    }
    EXPECT_EQ(Count("zu: normal ad requested"), 1) << "whatever the answer";
    // The progress line appears only when the list was fetched and parsed, so both failure cases
    // must lack it.
    EXPECT_EQ(log_.contains("maxfinished levels: " + std::to_string(c.progress)),
              c.status == 200 && c.answer != "<html>");
  }
}

TEST_F(LeaderboardTest, ANameIsCleanedAndSentFromTwoCharactersOn) {
  struct Case {
    std::string typed;
    std::string shown;  // in the field afterwards
    bool sent;
  };
  // Letters, digits and spaces stay and the rest is dropped before counting: "A!" leaves one
  // character and is refused, while two spaces pass. The accented letter, two bytes in UTF-8,
  // disappears whole.
  const Case cases[] = {
      {"Ann-Marie 2!", "AnnMarie 2", true},
      {"?!-.", "", false},
      {"A!", "A", false},
      {"Jos\xc3\xa9", "Jos", true},
      {"  ", "  ", true},
      // One more than the field takes: the field keeps twenty, all of them sent.
      {"Abcdefghijklmnopqrstu", "Abcdefghijklmnopqrst", true},
  };
  LoadMenu();
  Check(3);
  ASSERT_TRUE(nameEntry()->activeSelf());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A marker that shows whether the saved name was overwritten; a refused name must leave it
    // alone.
    PlayerPrefs::SetString("savedname", "before");
    nameEntry()->SetActive(true);
    field()->text.clear();
    EventSystem::SetSelectedGameObject(&field()->gameObject());
    // The backend keeps the requests of earlier cases, so the test looks at growth and not at the
    // total.
    size_t before = Uploads().size();
    TypeAndEnter(c.typed);

    EXPECT_EQ(field()->text, c.shown);
    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(nameEntry()->activeSelf(), !c.sent) << "a refused name leaves the panel open";
    EXPECT_EQ(PlayerPrefs::GetString("savedname"), c.sent ? c.shown : "before");
    if (c.sent) {
      EXPECT_EQ(uploads.back()["player"], c.shown);
      // The 3 comes from the single check before the loop, sent as form text.
      EXPECT_EQ(uploads.back()["score"], "3");
    }
  }
}

TEST_F(LeaderboardTest, TheScoreSentIsTheProgressReadAtTheLastCheck) {
  LoadMenu();
  Check(3);
  // Changes the stored progress without a check, so the first upload must still carry 3. The check
  // further down picks up the 7 for the second.
  PlayerPrefs::SetInt("mu", 7);  // won again, but not checked yet
  field()->text = "Bo";
  kept().UploadScore();
  Check(7);
  field()->text = "Bo";
  kept().UploadScore();
  // The second upload may still be under way, so the requests are read after the traffic has
  // settled.
  ASSERT_TRUE(FramesUntilQuiet());
  auto uploads = Uploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0]["score"], "3");
  EXPECT_EQ(uploads[1]["score"], "7");
  EXPECT_EQ(kept().scoresSubmitted(), 2);
}

TEST_F(LeaderboardTest, TheSavedNameFillsTheFirstFieldAndALevelBringsItsOwnPanel) {
  // Stored before the menu loads, since the field is filled from it during that load.
  PlayerPrefs::SetString("savedname", "Ann");
  LoadMenu();
  CHeckScoreEligibility* first = &kept();
  EXPECT_EQ(field()->text, "Ann");
  GameObject* board = first->panelLeaderboard.get();

  // The level's copy hands its name entry to the first instance and is destroyed, so nameEntry()
  // and field() refer to the level's objects from here on.
  engine().LoadSceneNow("1");
  ASSERT_EQ(CHeckScoreEligibility::instance.get(), first);
  EXPECT_EQ(engine().FindObjectsOfType<CHeckScoreEligibility>().size(), 1u);
  ASSERT_TRUE(nameEntry()) << "the level's panel outlives the level's own copy";
  // Having no parent keeps the panel from being destroyed along with the object it came with.
  EXPECT_EQ(nameEntry()->transform().parent(), nullptr);
  EXPECT_EQ(field()->text, "") << "the saved name is filled in once per run";
  EXPECT_EQ(first->panelLeaderboard.get(), board);

  // The handed-over panel must also work: it opens, takes a name, sends it and closes.
  Check(2);
  ASSERT_TRUE(nameEntry()->activeSelf());
  TypeAndEnter("Bo");
  auto uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["player"], "Bo");
  EXPECT_FALSE(nameEntry()->activeSelf());
}

}  // namespace
}  // namespace pourly::testing
