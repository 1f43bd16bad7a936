// The top-score list and the score upload, against a scripted backend and the real one.
#include "api_manager_fixture.h"
#include "server/backend_server.h"

namespace pourly::testing {
namespace {

// Points the services at a scripted backend and records what the class-wide list event spreads, so
// a test can set it against what the caller's own event received.
class ScoresTest : public ApiManagerTest {
 protected:
  ScoresTest() {
    PointServicesAt(backend_.baseUrl());
    // The listener captures this, so the event must not be raised once the fixture is gone.
    updatesId_ = API_Manager::OnLeaderboardListUpdated.AddListener<ScoreRows>(
        [this](std::shared_ptr<const ScoreRows> rows) { updates.push_back(rows); });
  }

  FakeBackend backend_;
  MyEvent::ListenerId updatesId_ = 0;
  // Keeps the shared pointers themselves rather than copied rows, which lets a test check that two
  // receivers got the same object.
  std::vector<std::shared_ptr<const ScoreRows>> updates;
};

// Turns rows into text so that one vector comparison covers names, scores and order together.
std::vector<std::string> RowTexts(const ScoreRows& rows) {
  std::vector<std::string> out;
  for (auto& r : rows) out.push_back(r.ToString());
  return out;
}

TEST_F(ScoresTest, AListReachesTheCallerAndEveryListener) {
  backend_.Answer("/video_games/topscore/29", 200, kTopScores);
  Received<ScoreRows> fetched;
  API_Manager::LoadTopScoreList(fetched.event);
  ASSERT_TRUE(FramesUntilQuiet());

  ASSERT_EQ(fetched.raises.size(), 1u);
  ASSERT_TRUE(fetched.raises[0]);
  EXPECT_EQ(RowTexts(*fetched.raises[0]),
            (std::vector<std::string>{"player:Ann, score:42", "player:Bo, score:7"}));
  ASSERT_EQ(updates.size(), 1u);
  // Comparing shared pointers compares addresses, so this fails for an equal copy of the rows.
  EXPECT_EQ(updates[0], fetched.raises[0]) << "the same shared rows";
  // These lines follow the answer on its way: the request, the response wrapped in a "scores"
  // object, the parser's trace of names and scores, the count, then the finished rows. The backend
  // sent a bare array; the wrapping is the client's.
  for (const char* line :
       {"loading top score list for gameid: 29",
        R"(new response: {"scores":[{"player":"Ann","score":42},{"player":"Bo","score":7}]})",
        "scoressssssssssssss:player: Bo", "EndPoint scoressssssssssssss:score: 7", "score count: 2",
        "score 0: player:Ann, score:42"})
    EXPECT_TRUE(log_.contains(line)) << line;
}

// Whatever goes wrong, the caller's event is raised exactly once, so a waiting caller is released.
// The class-wide event stays silent in these cases, even for an empty list.
TEST_F(ScoresTest, FailuresEndWhereTheyShould) {
  struct Case {
    const char* name;
    int status;  // 0: nobody listens
    std::string body;
    bool emptyRows;         // raised with an empty sequence rather than no value
    std::string errorLine;  // error-level line, "" for none
  };
  // The last three answers arrive with status 200 and fail in the parser, which is why they log an
  // error while the HTTP 500 and the refused connection do not.
  const Case cases[] = {
      {"HTTP 500", 500, "down", false, ""},
      {"refused", 0, "", false, ""},
      {"empty list", 200, "[]", true, ""},
      {"garbage", 200, "<html>", false, "trial error: "},
      {"quoted score", 200, R"([{"player":"Ann","score":"42"}])", false, "trial error: "},
      {"white space after the list", 200, kTopScores + "\n", false, "trial error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerOrRefuse(backend_, "/video_games/topscore/29", c.status, c.body);
    Received<ScoreRows> fetched;
    API_Manager::LoadTopScoreList(fetched.event);
    ASSERT_TRUE(FramesUntilQuiet());

    ASSERT_EQ(fetched.raises.size(), 1u);
    if (c.emptyRows) {
      ASSERT_TRUE(fetched.raises[0]);
      EXPECT_TRUE(fetched.raises[0]->empty());
      EXPECT_TRUE(log_.contains("leaderboard is empty"));
    } else {
      // A failure comes as a null pointer, which a caller can tell apart from the empty sequence
      // of an empty board.
      EXPECT_FALSE(fetched.raises[0]);
    }
    // The vector is not cleared between cases, so this also covers the cases already run.
    EXPECT_TRUE(updates.empty());
    auto errors = LinesStartingWith("", LogLevel::Error);
    if (c.errorLine.empty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      // rfind with position 0 can match only at the start, which makes it a prefix test; the text
      // after the prefix is left open.
      EXPECT_EQ(errors[0].rfind(c.errorLine, 0), 0u) << errors[0];
    }
    // A failed request logs nothing of the client's own beyond the request line.
    if (c.status != 200) {
      EXPECT_EQ(log_.lines().size(), 1u);
    }
  }
}

// The size limit belongs to the log alone: the rows are parsed from the whole answer.
TEST_F(ScoresTest, ALongListIsReadWholeButLoggedCut) {
  std::string list = "[";
  // Row 0 takes 30 bytes and row 299 takes 34; with commas and brackets the list comes to 10281
  // bytes.
  for (int i = 0; i < 300; ++i) {
    if (i) list += ",";
    list += R"({"player":"Player)" + std::to_string(i) + R"(","score":)" + std::to_string(i) + "}";
  }
  list += "]";
  // Guards the premise: with a larger excerpt limit nothing would be cut and the checks on the
  // note would be meaningless.
  ASSERT_GT(list.size(), Log::kExcerptBytes);
  backend_.Answer("/video_games/topscore/29", 200, list);
  Received<ScoreRows> fetched;
  API_Manager::LoadTopScoreList(fetched.event);
  ASSERT_TRUE(FramesUntilQuiet());

  ASSERT_EQ(fetched.raises.size(), 1u);
  ASSERT_TRUE(fetched.raises[0]);
  EXPECT_EQ(fetched.raises[0]->size(), 300u);
  // The note gives the size before the cut, here "... [cut, 10281 bytes in all]".
  std::string note = "... [cut, " + std::to_string(list.size()) + " bytes in all]";
  auto top = LinesStartingWith("top 20: ");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0], "top 20: " + list.substr(0, Log::kExcerptBytes) + note);
  auto response = LinesStartingWith("new response: ");
  ASSERT_EQ(response.size(), 1u);
  // The list is cut before it is wrapped, so the closing brace follows the note instead of being
  // lost with the tail.
  EXPECT_EQ(response[0],
            R"(new response: {"scores":)" + list.substr(0, Log::kExcerptBytes) + note + "}");
}

// The rows reach the caller first; then the class-wide event throws, and the guard raises the
// caller's event again without a value. A caller therefore has to cope with a second, empty raise
// after a good one.
TEST_F(ScoresTest, AThrowingListenerEndsInTheGuardAndTheCallerHearsNoValue) {
  backend_.Answer("/video_games/topscore/29", 200, kTopScores);
  API_Manager::OnLeaderboardListUpdated.AddListener(
      [](const EventArg&) { throw std::runtime_error("panel broke"); });
  Received<ScoreRows> fetched;
  API_Manager::LoadTopScoreList(fetched.event);
  ASSERT_TRUE(FramesUntilQuiet());

  ASSERT_EQ(fetched.raises.size(), 2u);
  EXPECT_TRUE(fetched.raises[0]);
  EXPECT_FALSE(fetched.raises[1]);
  auto errors = LinesStartingWith("trial error: panel broke", LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The line holds more than the exception's text: the trace after it names the method that was
  // running.
  EXPECT_NE(errors[0].find("LoadTopScoreList"), std::string::npos) << "with a trace";
}

TEST_F(ScoresTest, TheUploadSendsTheFormThenFetchesTheListAgain) {
  backend_.Answer("/video_games/score/save", 200, "saved");
  backend_.Answer("/video_games/topscore/29", 200, kTopScores);
  API_Manager::UploadScore("Ann Lee", 42.5);
  // Waiting for the update as well as for an idle client makes sure that the refetch has run, not
  // just the upload.
  ASSERT_TRUE(FramesUntil([&] { return updates.size() == 1 && client_.InFlight() == 0; }));

  auto uploads = backend_.requestsTo("/video_games/score/save");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].method, "POST");
  EXPECT_EQ(uploads[0].contentType, "application/x-www-form-urlencoded");
  // No IP learnt yet: the field goes out empty. 42.5 rounds to the even 42.
  EXPECT_EQ(uploads[0].body, "video_game_id=29&player=Ann%20Lee&score=42&ip=&ua=android");
  EXPECT_TRUE(log_.contains("score upload response: saved"));
  EXPECT_EQ(backend_.requestsTo("/video_games/topscore/29").size(), 1u);
}

// The one-letter name is sent as it is and the refusal comes from the backend. The chain then
// stops at the log line, without a refetch.
TEST_F(ScoresTest, AFailedUploadIsLoggedAndTheListIsNotFetched) {
  backend_.Answer("/video_games/score/save", 400, "player: 2 to 20 letters");
  API_Manager::UploadScore("A", 3);
  ASSERT_TRUE(FramesUntilQuiet());
  EXPECT_EQ(LinesStartingWith("upload score error: HTTP/1.1 400").size(), 1u);
  EXPECT_TRUE(backend_.requestsTo("/video_games/topscore/29").empty());
  EXPECT_TRUE(updates.empty());
}

// 2147483648 is one more than the largest 32-bit signed integer. The exception goes straight to
// the code that called the upload, not through the log.
TEST_F(ScoresTest, AScoreBeyond32BitsIsRefusedBeforeAnythingIsSent) {
  EXPECT_THROW(API_Manager::UploadScore("Ann", 2147483648.0), std::runtime_error);
  EXPECT_EQ(client_.InFlight(), 0u);
}

// The real reference backend: an upload shows up in the refetched list.
TEST_F(ScoresTest, UploadThenRefetchAgainstTheReferenceBackend) {
  // Declared before the server so that it is destroyed after it: the database file lives in this
  // directory.
  TempDir dir;
  server::BackendServer::Options options;
  // Port 0 lets the system pick a free port, so the base address is read only after Start.
  options.port = 0;
  options.dbPath = (dir.path() / "backend.db").string();
  options.log = [](const std::string&) {};
  auto server = std::make_unique<server::BackendServer>(options);
  server->Start();
  PointServicesAt(server->baseUrl());
  // Goes before the server, closing its connections, so that the server stops at once.
  HttpClient http;
  HttpClient::SetCurrent(&http);
  // No client object is created here, so there is no start-up to learn the address; it is set by
  // hand.
  API_Manager::USER_IP = "203.0.113.7";

  // Progress values: the backend takes only what the game's levels allow.
  API_Manager::UploadScore("Ann", 21.5);
  ASSERT_TRUE(FramesUntil([&] { return !updates.empty() && http.InFlight() == 0; }));
  // A half goes to the even neighbour: 21.5 becomes 22 here, and 23.5 becomes 24 below.
  EXPECT_EQ(RowTexts(*updates[0]), (std::vector<std::string>{"player:Ann, score:22"}));
  API_Manager::UploadScore("Bo Bo", 23.5);
  ASSERT_TRUE(FramesUntil([&] { return updates.size() == 2 && http.InFlight() == 0; }));
  // The higher score comes first although it was uploaded last, and the space in the name survives
  // the form encoding.
  EXPECT_EQ(RowTexts(*updates[1]),
            (std::vector<std::string>{"player:Bo Bo, score:24", "player:Ann, score:22"}));
  // The local client ends with this test, so the fixture's client has to be current again before
  // that.
  HttpClient::SetCurrent(&client_);
}

}  // namespace
}  // namespace pourly::testing
