#pragma once
// The top-score list over the database, with the answer text cached per game
// until a submission changes that game's list: the list is read far more often
// than it changes.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/database.h"

namespace pourly::server {

inline constexpr int kTopScoreLimit = 20;

// A compact JSON array of {"player":..,"score":..}, "[]" when empty.
std::string TopScoresJson(const std::vector<ScoreRow>& rows);

class ScoreBoard {
 public:
  explicit ScoreBoard(Database& db) : db_(db) {}

  // The top-score answer for a game, from the cache when it is current.
  std::shared_ptr<const std::string> TopJson(std::int32_t gameId);

  // Keeps the submission when it is the name's best (Database::SaveBest) and
  // then drops the game's cached answer. Returns whether it was kept.
  bool Submit(const NewScore& score);

 private:
  Database& db_;
  // Held across the read-and-cache and across the insert-and-drop, so a list
  // read before a submission can never be cached after it.
  std::mutex mutex_;
  std::map<std::int32_t, std::shared_ptr<const std::string>> cache_;
};

}  // namespace pourly::server
