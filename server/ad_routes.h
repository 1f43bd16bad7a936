#pragma once
// The ad side of the backend: the VAST documents the ad tags point at and the
// audio they name. The game-data document builds its ad tags from these paths;
// RegisterAdRoutes is where their handlers are added to the server.
#include <string_view>

#include "server/http_router.h"
#include "server/server_context.h"

namespace pourly::server {

inline constexpr std::string_view kVastRegularPath = "/vast/regular";
inline constexpr std::string_view kVastRewardPath = "/vast/reward";

// The query every ad tag carries; the game fills in the placeholders.
inline constexpr std::string_view kAdTagQuery = "?ua={UA}&ip={IP}&cb={CB}&device_id={ADVERTISERID}";

// GET /vast/<name>: the ad's VAST document (or none, by the context's mode), whose media
// file is GET /ads/<name>.mp3 on the host the client used. Unknown names answer 404; so does
// everything here in mode none. Nothing is registered when the context has no ads.
void RegisterAdRoutes(Router& server, ServerContext& context);

}  // namespace pourly::server
