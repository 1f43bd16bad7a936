#pragma once
// The top-score list over the store, with the answer text cached per game
// until a submission changes that game's list: the list is read far more often
// than it changes. On a store that other servers share, the cached answer also
// gives way when the store hears of their changes, and is kept no longer than
// the store allows.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/backend_store.h"

namespace pourly::server {

inline constexpr int kTopScoreLimit = 20;

// A compact JSON array of {"player":..,"score":..}, "[]" when empty.
std::string TopScoresJson(const std::vector<ScoreRow>& rows);

class ScoreBoard {
 public:
  explicit ScoreBoard(BackendStore& db) : db_(db) {}

  // The top-score answer for a game, from the cache when it is current.
  std::shared_ptr<const std::string> TopJson(std::int32_t gameId);

  // Keeps the submission when it is the name's best (BackendStore::SaveBest) and
  // then drops the game's cached answer. Returns whether it was kept.
  bool Submit(const NewScore& score);
  // Submit without waiting: `done` is called once the store has committed it
  // (BackendStore::SaveBestLater).
  void SubmitLater(const NewScore& score, BackendStore::SavedBest done);

 private:
  struct Cached {
    std::shared_ptr<const std::string> json;
    std::uint64_t outsideChanges = 0;  // the store's count before the list was read
    std::chrono::steady_clock::time_point readAt;
  };

  BackendStore& db_;
  // Held across the read-and-cache and the drop after a submission, so a list
  // read before a submission can never be cached after it.
  std::mutex mutex_;
  std::map<std::int32_t, Cached> cache_;
};

}  // namespace pourly::server
