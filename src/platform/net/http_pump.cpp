/*
 * Polls the current HTTP client from the engine's deferred step.
 */
#include "platform/net/http_pump.h"

#include "platform/net/http_client.h"

namespace pourly {

void HttpPump::Deferred() {
  HttpClient::Current().Poll();
}

void HttpPump::Ensure() {
  Engine::current().system<HttpPump>();
}

}  // namespace pourly
