#pragma once
// The backend's routes, one group per service.
#include "server/server_context.h"

namespace httplib {
class Server;
}

namespace pourly::server {

// GET /video_games/production/<id> and GET /video_games/topscore/<id>.
void RegisterGameRoutes(httplib::Server& server, ServerContext& context);

// POST /video_games/score/save.
void RegisterScoreUploadRoute(httplib::Server& server, ServerContext& context);

// GET /ipAddress and POST /store-device-id.
void RegisterIdentityRoutes(httplib::Server& server, ServerContext& context);

// GET /generate_204: the connectivity probe, an empty 204.
void RegisterProbeRoute(httplib::Server& server);

}  // namespace pourly::server
