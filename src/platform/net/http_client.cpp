/*
 * Drives many requests on one thread through a curl multi handle. Start configures a transfer and
 * adds it to the active ones, or queues a refusal. Poll lets curl advance the active ones, moves
 * those that ended to the delivery queue and then runs the waiting handlers. An id therefore sits
 * in the active map or in the queue until its handler's turn comes, which is why Cancel looks in
 * both.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <map>

#include "platform/net/internal/http_delivery.h"
#include "platform/net/internal/http_transfer.h"

namespace pourly {
namespace {

void InitCurlOnce() {
  // The static initialiser runs curl's global set-up a single time per process, before the first
  // multi handle is made.
  static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)ready;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<uint64_t, std::unique_ptr<HttpTransfer>> active;
  HttpDeliveryQueue finished;
  uint64_t nextId = 1;

  Impl() {
    InitCurlOnce();
    multi = curl_multi_init();
  }

  ~Impl() {
    // curl wants easy handles taken off the multi handle before they are cleaned up, which
    // active.clear() then does.
    for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->handle());
    active.clear();
    curl_multi_cleanup(multi);
  }

  void Refuse(uint64_t id, Done done, std::string description, std::string why) {
    finished.Push(id, std::move(done), std::move(description), RefusedResponse(why));
  }

  // Moves every transfer along as far as the sockets allow, then queues the finished ones in
  // the order curl reports them.
  void Pump() {
    if (active.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      HttpTransfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // Copied now, because removing the handle from the multi handle invalidates the message.
      CURLcode result = message->data.result;
      curl_multi_remove_handle(multi, message->easy_handle);
      // The extracted node keeps the transfer alive until the end of this pass, although its map
      // entry is gone.
      auto node = active.extract(transfer->id());
      finished.Push(transfer->id(), std::move(transfer->done()), transfer->description(),
                    transfer->Finish(result));
    }
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  if (current_ == this) current_ = nullptr;
}

uint64_t HttpClient::Start(HttpRequestSpec request, Done done) {
  uint64_t id = impl_->nextId++;
  // With a cap of 5000, a limit of 30000 or of 0 (none) becomes 5000, while 2000 stays.
  if (timeLimitCapMs_ > 0 && (request.timeLimitMs <= 0 || request.timeLimitMs > timeLimitCapMs_))
    request.timeLimitMs = timeLimitCapMs_;
  auto transfer = std::make_unique<HttpTransfer>(id, std::move(request), std::move(done));
  std::string description = transfer->description();
  if (std::string why = transfer->Configure(); !why.empty()) {
    impl_->Refuse(id, std::move(transfer->done()), description, why);
    return id;
  }
  if (CURLMcode code = curl_multi_add_handle(impl_->multi, transfer->handle()); code != CURLM_OK) {
    impl_->Refuse(id, std::move(transfer->done()), description, curl_multi_strerror(code));
    return id;
  }
  impl_->active.emplace(id, std::move(transfer));
  return id;
}

void HttpClient::Cancel(uint64_t id) {
  if (auto it = impl_->active.find(id); it != impl_->active.end()) {
    curl_multi_remove_handle(impl_->multi, it->second->handle());
    impl_->active.erase(it);
    return;
  }
  impl_->finished.Drop(id);
}

void HttpClient::Poll() {
  impl_->Pump();
  // A handler that polls again only moves transfers along; the outer call delivers.
  impl_->finished.DeliverAll();
}

size_t HttpClient::InFlight() const {
  return impl_->active.size() + impl_->finished.size();
}

void HttpClient::WaitUntilIdle() {
  // The wait ends on socket activity or after 50 ms, whichever comes first.
  for (Poll(); InFlight() > 0; Poll()) curl_multi_poll(impl_->multi, nullptr, 0, 50, nullptr);
}

}  // namespace pourly
