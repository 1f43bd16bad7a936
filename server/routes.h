#pragma once
// The backend's routes, one group per service.
#include "server/http_router.h"
#include "server/server_context.h"

namespace pourly::server {

// GET /video_games/production/<id> and GET /video_games/topscore/<id>.
void RegisterGameRoutes(Router& server, ServerContext& context);

// POST /video_games/score/save.
void RegisterScoreUploadRoute(Router& server, ServerContext& context);

// GET /ipAddress and POST /store-device-id.
void RegisterIdentityRoutes(Router& server, ServerContext& context);

// GET /generate_204: the connectivity probe, an empty 204.
void RegisterProbeRoute(Router& server);

}  // namespace pourly::server
