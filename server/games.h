#pragma once
// The games this backend knows. The game's backend identifier is 29.
//
// A game's score is the player's progress: the number of the highest level
// opened, which is 1 before anything is won and one more than the level count
// once the last level is won. The game offers a score for the list only after
// a win, so 1 never reaches the backend from an honest client.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pourly::server {

struct GameInfo {
  std::int32_t id;
  std::string_view name;
  std::string_view device;
  // The levels in the game's build list (assets/build.json); a server test
  // reads that file and fails when the two part.
  std::int32_t levelCount;

  std::int32_t lowestScore() const { return 2; }
  std::int32_t highestScore() const { return levelCount + 1; }
};

inline constexpr GameInfo kGames[] = {{29, "Pourly", "android", 50}};

inline std::optional<GameInfo> FindGame(std::int32_t id) {
  for (const GameInfo& game : kGames) {
    if (game.id == id) return game;
  }
  return std::nullopt;
}

// A game id as it stands in a path or a form: decimal digits only, a known game.
std::optional<GameInfo> FindGame(std::string_view idText);

}  // namespace pourly::server
