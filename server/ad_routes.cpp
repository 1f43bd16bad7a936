#include "server/ad_routes.h"

#include <httplib.h>

namespace pourly::server {

void RegisterAdRoutes(httplib::Server& server, ServerContext& context) {
  // The VAST documents and the audio they name are served from here.
  (void)server;
  (void)context;
}

}  // namespace pourly::server
