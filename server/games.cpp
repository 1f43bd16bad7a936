/*
 * Parses id text strictly, then leaves the lookup to the integer overload.
 */
#include "server/games.h"

#include <charconv>

namespace pourly::server {

std::optional<GameInfo> FindGame(std::string_view idText) {
  if (idText.empty() || idText.size() > 10) return std::nullopt;
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // from_chars stops at the first non-digit, so "29x" leaves `end` short.
  if (error != std::errc() || end != idText.data() + idText.size() || idText[0] == '-')
    return std::nullopt;
  return FindGame(id);
}

}  // namespace pourly::server
