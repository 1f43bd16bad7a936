// The connectivity probe: the game fetches it every second to learn whether it is online.
#include "server/routes.h"

namespace pourly::server {

void RegisterProbeRoute(Router& server) {
  // No body: the game looks only at whether the request succeeded, and a 204 is the answer
  // public probe pages give, so a proxy or portal that rewrites it is easy to tell apart.
  server.Get("/generate_204", [](const HttpRequest&, HttpAnswer& res) { res.status = 204; });
}

}  // namespace pourly::server
