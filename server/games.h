#pragma once
// The games this backend knows. The game's backend identifier is 29.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pourly::server {

struct GameInfo {
  std::int32_t id;
  std::string_view name;
  std::string_view device;
};

inline constexpr GameInfo kGames[] = {{29, "Pourly", "android"}};

inline std::optional<GameInfo> FindGame(std::int32_t id) {
  for (const GameInfo& game : kGames) {
    if (game.id == id) return game;
  }
  return std::nullopt;
}

// A game id as it stands in a path or a form: decimal digits only, a known game.
std::optional<GameInfo> FindGame(std::string_view idText);

}  // namespace pourly::server
