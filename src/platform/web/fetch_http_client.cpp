// The HTTP client of the web build, on the browser's own requests (emscripten_fetch): the same
// interface as the desktop client, answers handed over from Poll() in the order they finished.
// The browser keeps some things to itself: an error names no cause beyond its status text, a
// bound on the answer is checked once the answer is in, and redirects are followed as it does.
#include <emscripten/fetch.h>
#include <strings.h>

#include <map>

#include "platform/net/http_client.h"
#include "platform/net/internal/http_delivery.h"
#include "platform/net/internal/url_for_logs.h"

namespace pourly {
namespace {

struct Active {
  HttpClient::Done done;
  std::string description;
  size_t maxAnswerBytes;
  // Kept alive until the answer: the browser reads them when the request is sent.
  std::string method, body, contentType;
  const char* headers[3] = {nullptr, nullptr, nullptr};
};

// The answer's Content-Type, from the headers as emscripten unpacks them (name, value, ...).
std::string ContentType(emscripten_fetch_t* fetch) {
  size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return "";
  std::string raw(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
  char** headers = emscripten_fetch_unpack_response_headers(raw.c_str());
  std::string type;
  for (char** h = headers; h && h[0] && h[1]; h += 2) {
    if (strcasecmp(h[0], "content-type") != 0) continue;
    // The value keeps the blank after the colon and the line's end.
    type = h[1];
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t\r\n") + 1);
    break;
  }
  emscripten_fetch_free_unpacked_response_headers(headers);
  return type;
}

}  // namespace

struct HttpClient::Impl {
  std::map<emscripten_fetch_t*, uint64_t> fetches;
  std::map<uint64_t, std::pair<emscripten_fetch_t*, Active>> active;
  HttpDeliveryQueue finished;
  uint64_t nextId = 1;

  ~Impl() {
    // Closing calls the error handler of a request in flight at once; it finds nothing.
    auto open = std::move(fetches);
    fetches.clear();
    active.clear();
    for (auto& [fetch, id] : open) emscripten_fetch_close(fetch);
  }

  static void OnSuccess(emscripten_fetch_t* fetch) { Self(fetch)->Done(fetch); }
  static void OnError(emscripten_fetch_t* fetch) { Self(fetch)->Done(fetch); }
  static Impl* Self(emscripten_fetch_t* fetch) { return static_cast<Impl*>(fetch->userData); }

  void Done(emscripten_fetch_t* fetch) {
    auto f = fetches.find(fetch);
    if (f == fetches.end()) return;  // cancelled
    uint64_t id = f->second;
    fetches.erase(f);
    auto node = active.extract(id);
    Active& request = node.mapped().second;
    HttpResponse response;
    response.status = fetch->status;
    response.contentType = ContentType(fetch);
    if (fetch->status == 0) {
      response.networkError = true;
      response.error =
          fetch->statusText[0] ? fetch->statusText : "the request did not reach the server";
    } else if (static_cast<size_t>(fetch->numBytes) > request.maxAnswerBytes) {
      response.networkError = true;
      response.error = AnswerTooLargeText(request.maxAnswerBytes);
    } else {
      response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
      if (fetch->status >= 400) {
        response.httpError = true;
        response.error = "HTTP " + std::to_string(fetch->status);
        if (fetch->statusText[0]) response.error += std::string(" ") + fetch->statusText;
      }
    }
    finished.Push(id, std::move(request.done), request.description, std::move(response));
    emscripten_fetch_close(fetch);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  if (current_ == this) current_ = nullptr;
}

uint64_t HttpClient::Start(HttpRequestSpec request, Done done) {
  uint64_t id = impl_->nextId++;
  std::string description = request.method + " " + UrlForLogs(request.url);
  const bool web = request.url.starts_with("http://") || request.url.starts_with("https://");
  const bool known = request.method == "GET" || request.method == "POST";
  if (!web || !known) {
    std::string why =
        !web ? "only http and https addresses are fetched" : "unsupported method " + request.method;
    impl_->finished.Push(id, std::move(done), description, RefusedResponse(why));
    return id;
  }
  auto& [fetch, a] = impl_->active[id];
  a.done = std::move(done);
  a.description = description;
  a.maxAnswerBytes = request.maxAnswerBytes;
  a.method = request.method;
  a.body = std::move(request.body);
  a.contentType = std::move(request.contentType);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  a.method.copy(attr.requestMethod, sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.userData = impl_.get();
  attr.onsuccess = Impl::OnSuccess;
  attr.onerror = Impl::OnError;
  // The same time limit as the desktop's; the browser ends the transfer with a timeout error.
  long limit = request.timeLimitMs;
  if (timeLimitCapMs_ > 0 && (limit <= 0 || limit > timeLimitCapMs_)) limit = timeLimitCapMs_;
  if (limit > 0) attr.timeoutMSecs = static_cast<unsigned long>(limit);
  if (!a.contentType.empty()) {
    a.headers[0] = "Content-Type";
    a.headers[1] = a.contentType.c_str();
    attr.requestHeaders = a.headers;
  }
  if (a.method == "POST") {
    attr.requestData = a.body.data();
    attr.requestDataSize = a.body.size();
  }
  fetch = emscripten_fetch(&attr, request.url.c_str());
  if (!fetch) {
    Done failed = std::move(a.done);
    impl_->active.erase(id);
    impl_->finished.Push(id, std::move(failed), description, RefusedResponse("cannot send"));
    return id;
  }
  impl_->fetches[fetch] = id;
  return id;
}

void HttpClient::Cancel(uint64_t id) {
  if (auto it = impl_->active.find(id); it != impl_->active.end()) {
    emscripten_fetch_t* fetch = it->second.first;
    impl_->fetches.erase(fetch);
    impl_->active.erase(it);
    emscripten_fetch_close(fetch);
    return;
  }
  impl_->finished.Drop(id);
}

void HttpClient::Poll() {
  // Answers arrive between frames, from the browser's event loop; here they are delivered.
  impl_->finished.DeliverAll();
}

size_t HttpClient::InFlight() const {
  return impl_->active.size() + impl_->finished.size();
}

// A page cannot sleep on its transfers: they end in the browser's event loop between frames,
// so this only delivers what has ended.
void HttpClient::WaitUntilIdle() {
  Poll();
}

}  // namespace pourly
