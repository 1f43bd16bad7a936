#include "platform/net/web_request.h"

#include <cstdint>

#include "platform/net/http_client.h"

namespace pourly {

struct WebRequest::State {
  std::string url;
  HttpClient* client = nullptr;
  uint64_t id = 0;
  bool done = false;
  HttpResponse response;

  ~State() {
    // Only the current client is known to be alive; any other one drops the answer itself.
    if (!done && client == &HttpClient::Current()) client->Cancel(id);
  }
};

namespace {

// Spaces and control characters around a URL are not part of it (URLs cut out of documents
// often keep a blank before them); curl would refuse them as a malformed URL.
std::string Trimmed(std::string url) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t begin = 0;
  while (begin < url.size() && blank(url[begin])) ++begin;
  size_t end = url.size();
  while (end > begin && blank(url[end - 1])) --end;
  return url.substr(begin, end - begin);
}

}  // namespace

WebRequest WebRequest::Start(std::string url, size_t maxAnswerBytes, long timeLimitMs) {
  url = Trimmed(std::move(url));
  auto state = std::make_shared<State>();
  state->url = url;
  state->client = &HttpClient::Current();
  HttpRequestSpec request;
  request.url = std::move(url);
  request.maxAnswerBytes = maxAnswerBytes;
  request.timeLimitMs = timeLimitMs;
  std::weak_ptr<State> weak = state;
  state->id = state->client->Start(std::move(request), [weak](const HttpResponse& response) {
    if (auto alive = weak.lock()) {
      alive->response = response;
      alive->done = true;
    }
  });
  return WebRequest(std::move(state));
}

WebRequest WebRequest::Get(std::string url) {
  return Start(std::move(url), kMaxTextAnswerBytes, kTextAnswerTimeLimitMs);
}

WebRequest WebRequest::GetAudioClip(std::string url) {
  return Start(std::move(url), kMaxAudioAnswerBytes, kAudioAnswerTimeLimitMs);
}

bool WebRequest::ready() const {
  return state_->done;
}
bool WebRequest::isNetworkError() const {
  return state_->response.networkError;
}
bool WebRequest::isHttpError() const {
  return state_->response.httpError;
}
std::string WebRequest::error() const {
  return state_->response.error;
}
const std::string& WebRequest::text() const {
  return state_->response.body;
}
const std::string& WebRequest::bytes() const {
  return state_->response.body;
}
const std::string& WebRequest::contentType() const {
  return state_->response.contentType;
}
long WebRequest::responseCode() const {
  return state_->response.status;
}
const std::string& WebRequest::url() const {
  return state_->url;
}

}  // namespace pourly
