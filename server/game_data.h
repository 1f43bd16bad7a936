#pragma once
// The game-data document: the game entry, its top scores and its ad tags.
#include <string>
#include <string_view>

#include "server/games.h"

namespace pourly::server {

// Compact JSON with the members "game", "score", "tags_regular" and
// "tags_reward" in that order, slashes written as \/ the way common JSON
// servers write them. `topScoresJson` is the game's top-score answer.
std::string GameDataJson(const GameInfo& game, std::string_view baseUrl,
                         std::string_view topScoresJson);

}  // namespace pourly::server
