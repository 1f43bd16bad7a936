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
  const auto now = std::chrono::steady_clock::now();
  // Taken before the read: a change heard of while the list is read leaves
  // this answer stale, and the next request reads again.
  const std::uint64_t outside = db_.OutsideChanges();
  const auto lifetime = db_.TopListLifetime();
  Cached& cached = cache_[gameId];
  const bool current = cached.json && cached.outsideChanges == outside &&
                       (!lifetime || now - cached.readAt < *lifetime);
  if (!current) {
    cached.json =
        std::make_shared<const std::string>(TopScoresJson(db_.TopScores(gameId, kTopScoreLimit)));
    cached.outsideChanges = outside;
    cached.readAt = now;
  }
  return cached.json;
}

bool ScoreBoard::Submit(const NewScore& score) {
  // Stored outside the lock, so uploads on a shared store do not wait for
  // each other; the drop comes after the store has the change and after any
  // list read meanwhile was cached, so no list without it outlives it.
  const bool changed = db_.SaveBest(score);
  if (changed) {
    std::lock_guard lock(mutex_);
    cache_.erase(score.gameId);
  }
  return changed;
}

void ScoreBoard::SubmitLater(const NewScore& score, BackendStore::SavedBest done) {
  // As Submit: the drop follows the commit.
  db_.SaveBestLater(score, [this, gameId = score.gameId, done = std::move(done)](
                               bool changed, std::exception_ptr error) {
    if (changed) {
      std::lock_guard lock(mutex_);
      cache_.erase(gameId);
    }
    done(changed, error);
  });
}

}  // namespace pourly::server
