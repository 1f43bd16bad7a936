#pragma once
// The half of the HTTP client that the desktop (curl) and the browser (fetch) builds share:
// finished answers wait here in the order their requests ended, until Poll hands each to its
// handler, one at a time and inside a guard. Internal to the HTTP client.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/net/http_client.h"

namespace pourly {

// A response for a request that never reached the network.
HttpResponse RefusedResponse(std::string why);

// The error text of an answer that passed its bound:
// "answer too large: over 1 MiB (1048576 bytes)".
std::string AnswerTooLargeText(size_t limit);

class HttpDeliveryQueue {
 public:
  void Push(uint64_t id, HttpClient::Done done, std::string description, HttpResponse response);
  // Forgets the answer waiting for `id`; false when none waits.
  bool Drop(uint64_t id);
  // Runs the handlers of the waiting answers, oldest first, those queued meanwhile included. A
  // handler that throws is logged and the others still run. Called again from inside a
  // handler it returns at once: the outer call goes on, so the finishing order holds.
  void DeliverAll();
  size_t size() const { return waiting_.size(); }

 private:
  struct Finished {
    uint64_t id;
    HttpClient::Done done;
    std::string description;
    HttpResponse response;
  };
  std::deque<Finished> waiting_;
  bool delivering_ = false;
};

}  // namespace pourly
