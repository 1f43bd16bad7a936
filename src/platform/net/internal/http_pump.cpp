#include "platform/net/internal/http_pump.h"

#include "platform/net/http_client.h"

namespace pourly {

void HttpPump::Deferred() {
  // Nothing asked, nothing to move: an engine that never requests pays nothing for HTTP.
  HttpClient& client = HttpClient::Current();
  if (client.InFlight() > 0) client.Poll();
}

}  // namespace pourly
