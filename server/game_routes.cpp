// The game's documents: game data with the ad tags, and the top scores.
#include "server/game_data.h"
#include "server/games.h"
#include "server/http_replies.h"
#include "server/routes.h"

namespace pourly::server {

// Both handlers hold `context` by reference, so it must outlive every request these routes can
// still serve.
void RegisterGameRoutes(Router& server, ServerContext& context) {
  server.Get("/video_games/production/{}", [&context](const HttpRequest& req, HttpAnswer& res) {
    const auto game = FindGame(req.captures[0]);
    // Returning here keeps the lines below from dereferencing an empty optional; an id such as
    // "abc" ends in this 404.
    if (!game) return ReplyText(res, 404, "unknown game");
    const auto top = context.scores.TopJson(game->id);
    // Without a Host header, BaseUrl is given an empty string.
    ReplyJson(res, GameDataJson(*game, context.BaseUrl(req.Header("Host")), *top));
  });
  server.Get("/video_games/topscore/{}", [&context](const HttpRequest& req, HttpAnswer& res) {
    const auto game = FindGame(req.captures[0]);
    if (!game) return ReplyText(res, 404, "unknown game");
    ReplyJson(res, *context.scores.TopJson(game->id));
  });
}

}  // namespace pourly::server
