// The game's documents: game data with the ad tags, and the top scores.
#include <httplib.h>

#include "server/game_data.h"
#include "server/games.h"
#include "server/http_replies.h"
#include "server/routes.h"

namespace pourly::server {

// Adds the two GET routes. The handlers keep a reference to `context`, so it must outlive the
// router.
void RegisterGameRoutes(Router& server, ServerContext& context) {
  server.Get(R"(/video_games/production/([^/]+))", [&context](const httplib::Request& req,
                                                              httplib::Response& res) {
    // The pattern takes any single path segment, so FindGame() decides whether it is an id: "abc"
    // and an unknown number both get a 404.
    const auto game = FindGame(std::string_view(req.matches[1].str()));
    if (!game) return ReplyText(res, 404, "unknown game");
    const auto top = context.scores.TopJson(game->id);
    // The Host header goes into BaseUrl(), whose result starts the ad tag URLs.
    ReplyJson(res, GameDataJson(*game, context.BaseUrl(req.get_header_value("Host")), *top));
  });
  server.Get(R"(/video_games/topscore/([^/]+))",
             [&context](const httplib::Request& req, httplib::Response& res) {
               const auto game = FindGame(std::string_view(req.matches[1].str()));
               if (!game) return ReplyText(res, 404, "unknown game");
               ReplyJson(res, *context.scores.TopJson(game->id));
             });
}

}  // namespace pourly::server
