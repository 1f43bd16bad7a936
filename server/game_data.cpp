#include "server/game_data.h"

#include <nlohmann/json.hpp>

#include "server/ad_routes.h"

namespace pourly::server {
namespace {

using Json = nlohmann::ordered_json;

// The game reads tags by text: each tag object must end right after the URL.
Json TagList(std::string_view baseUrl, std::string_view path) {
  std::string url(baseUrl);
  url += path;
  url += kAdTagQuery;
  return Json::array({Json{{"tag", url}}});
}

// "/" only ever stands inside JSON strings, so escaping every one keeps the
// document valid.
std::string EscapeSlashes(const std::string& json) {
  std::string out;
  out.reserve(json.size() + json.size() / 8);
  for (const char c : json) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string GameDataJson(const GameInfo& game, std::string_view baseUrl,
                         std::string_view topScoresJson) {
  // Each game entry must begin with "id": the game looks for {"id" to accept
  // the document.
  const Json entry = Json::array({Json{
      {"id", game.id}, {"name", std::string(game.name)}, {"device", std::string(game.device)}}});
  std::string doc = "{\"game\":" + entry.dump();
  doc += ",\"score\":";
  doc += topScoresJson;
  doc += ",\"tags_regular\":" + TagList(baseUrl, kVastRegularPath).dump();
  doc += ",\"tags_reward\":" + TagList(baseUrl, kVastRewardPath).dump();
  doc += "}";
  return EscapeSlashes(doc);
}

}  // namespace pourly::server
