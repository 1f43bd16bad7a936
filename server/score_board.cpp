#include "server/score_board.h"

#include <nlohmann/json.hpp>

namespace pourly::server {

std::string TopScoresJson(const std::vector<ScoreRow>& rows) {
  // The client cuts rows by text: each row must begin with "player" and end
  // with "score", so the member order is fixed.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ScoreRow& row : rows) {
    list.push_back({{"player", row.player}, {"score", row.score}});
  }
  return list.dump();
}

std::shared_ptr<const std::string> ScoreBoard::TopJson(std::int32_t gameId) {
  std::lock_guard lock(mutex_);
  auto& cached = cache_[gameId];
  if (!cached) {
    cached =
        std::make_shared<const std::string>(TopScoresJson(db_.TopScores(gameId, kTopScoreLimit)));
  }
  return cached;
}

bool ScoreBoard::Submit(const NewScore& score) {
  std::lock_guard lock(mutex_);
  const bool changed = db_.SaveBest(score);
  if (changed) cache_.erase(score.gameId);
  return changed;
}

}  // namespace pourly::server
