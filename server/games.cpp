/*
 * Reads a game id from text, refusing anything but one to ten digits within the signed 32-bit
 * range, then looks it up by number.
 */
#include "server/games.h"

#include <limits>

namespace pourly::server {

std::optional<GameInfo> FindGame(std::string_view idText) {
  if (idText.empty() || idText.size() > 10) return std::nullopt;
  std::int64_t id = 0;
  for (const char c : idText) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  if (id > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return FindGame(static_cast<std::int32_t>(id));
}

}  // namespace pourly::server
