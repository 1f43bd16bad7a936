// The process's HTTP client, the same in both builds.
#include "platform/net/http_client.h"

namespace pourly {

HttpClient* HttpClient::current_ = nullptr;

HttpClient& HttpClient::Current() {
  if (current_) return *current_;
  // Never destroyed: objects torn down during exit may still ask for the client.
  static HttpClient* const fallback = new HttpClient();
  return *fallback;
}

void HttpClient::SetCurrent(HttpClient* client) {
  current_ = client;
}

}  // namespace pourly
