/*
 * Holds finished answers in a first-in, first-out queue and hands each to its handler inside a
 * guard that logs exceptions instead of letting them reach the polling code. It also builds the
 * response for a refused request and the text for an answer over its size bound.
 */
#include "platform/net/internal/http_delivery.h"

#include <exception>

#include "platform/core/log.h"

namespace pourly {
namespace {

void Deliver(const HttpClient::Done& done, const HttpResponse& response,
             const std::string& description) {
  if (!done) return;
  try {
    done(response);
  } catch (const std::exception& e) {
    Log::Error("http: the handler of " + description + " failed: " + e.what());
  } catch (...) {
    Log::Error("http: the handler of " + description + " failed with an unknown error");
  }
}

}  // namespace

HttpResponse RefusedResponse(std::string why) {
  HttpResponse response;
  response.networkError = true;
  response.error = std::move(why);
  return response;
}

std::string AnswerTooLargeText(size_t limit) {
  std::string bytes = std::to_string(limit) + " bytes";
  // Whole multiples of 1 MiB also get the short form: 1572864 is given in bytes alone, while
  // 20971520 reads as 20 MiB.
  if (limit % (size_t{1} << 20) != 0) return "answer too large: over " + bytes;
  return "answer too large: over " + std::to_string(limit >> 20) + " MiB (" + bytes + ")";
}

void HttpDeliveryQueue::Push(uint64_t id, HttpClient::Done done, std::string description,
                             HttpResponse response) {
  waiting_.push_back({id, std::move(done), std::move(description), std::move(response)});
}

bool HttpDeliveryQueue::Drop(uint64_t id) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->id == id) {
      waiting_.erase(it);
      return true;
    }
  }
  return false;
}

void HttpDeliveryQueue::DeliverAll() {
  if (delivering_) return;
  delivering_ = true;
  while (!waiting_.empty()) {
    // Moved out before the handler runs, since the handler may itself change the queue through
    // Push or Drop.
    Finished item = std::move(waiting_.front());
    waiting_.pop_front();
    Deliver(item.done, item.response, item.description);
  }
  delivering_ = false;
}

}  // namespace pourly
