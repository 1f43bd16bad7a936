// API_Manager: the top-score list and the score upload.
#include <stdexcept>

#include "backend/api_manager.h"
#include "backend/api_manager_support.h"
#include "backend/backend_text.h"
#include "platform/core/log.h"

namespace pourly {

// The handlers hold their own shared pointer to the event, so it lives until the answer comes. A
// failed request also goes to RaiseIfGiven, but without rows.
void API_Manager::LoadTopScoreList(std::shared_ptr<MyEvent> OnListFetched) {
  Log::Info("loading top score list for gameid: " + GAME_ID);
  api_manager::Get(
      api_manager::BackendUrl("/video_games/topscore/" + GAME_ID),
      [OnListFetched](const std::string& t) { HandleTopScores(t, OnListFetched); },
      [OnListFetched](const HttpError&) { RaiseIfGiven(OnListFetched); });
}

void API_Manager::HandleTopScores(const std::string& t,
                                  const std::shared_ptr<MyEvent>& OnListFetched) {
  Log::Info("top 20: " + Log::Excerpt(t));
  api_manager::Guard(
      [&] {
        // Has to come before the parser, which needs a score key in each row and would throw on a
        // bare "[]".
        if (backend_text::IsEmptyLeaderboardAnswer(t)) {
          Log::Info("leaderboard is empty");
          // An empty list, not a missing one, tells the listener that the request worked and there
          // are no scores. The return also skips OnLeaderboardListUpdated.
          RaiseIfGiven(OnListFetched, std::make_shared<const ScoreRows>());
          return;
        }
        Log::Info("new response: {\"scores\":" + Log::Excerpt(t) + "}");
        Leaderboard board = ParseLeaderboard(t);
        Log::Info("score count: " + std::to_string(board.scores.size()));
        // Protects the front() call below, which is undefined on an empty vector.
        if (board.scores.empty()) throw std::runtime_error("top scores: the answer has no rows");
        Log::Info("score 0: " + board.scores.front().ToString());
        // The rows are moved into one read-only list that both events share, so board.scores must
        // not be read after this line.
        auto rows = std::make_shared<const ScoreRows>(std::move(board.scores));
        RaiseIfGiven(OnListFetched, rows);
        OnLeaderboardListUpdated.Raise(rows);
      },
      [&](const std::string& message) {
        // Message and trace follow each other directly here.
        Log::Error("trial error: " + message +
                   api_manager::TraceOf("LoadTopScoreList (answer handler)"));
        RaiseIfGiven(OnListFetched);
      });
}

// The text parser does no logging itself, so its trace lines are sent to the log through this
// callback.
Leaderboard API_Manager::ParseLeaderboard(const std::string& topscores) {
  return backend_text::ParseLeaderboard(topscores,
                                        [](const std::string& line) { Log::Info(line); });
}

void API_Manager::UploadScore(const std::string& name, double score) {
  // Fails here, before anything is sent, when the score does not fit.
  std::string scoreText = backend_text::FormatUploadScore(score);
  api_manager::Post(
      api_manager::BackendUrl("/video_games/score/save"),
      {{"video_game_id", GAME_ID},
       {"player", name},
       {"score", scoreText},
       {"ip", USER_IP.value_or("")},
       {"ua", "android"}},
      [](const std::string& t) {
        Log::Info("score upload response: " + Log::Excerpt(t));
        // Refreshes the list after a successful upload. With no event of its own, the new rows
        // reach listeners only through OnLeaderboardListUpdated.
        LoadTopScoreList(nullptr);
      },
      [](const HttpError& error) { Log::Info("upload score error: " + error.message()); });
}

}  // namespace pourly
