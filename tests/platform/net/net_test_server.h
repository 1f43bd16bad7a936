#pragma once
// The loopback server the HTTP tests talk to, with the answers they need: text, audio bytes,
// error statuses, redirects, an echo of what a POST sent, answers held back until a test
// opens their gate, and answers of a given size, with or without an announced length.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "support/loopback_server.h"

namespace pourly::testing {

// A three-byte frame header, a zero and a 0xff: bytes that text handling would damage.
inline const std::string kAudioBytes = std::string("ID3\x03\x00\x00\xff\xfb", 8);

struct SeenRequest {
  std::string method;
  std::string body;
  std::string contentType;
  std::vector<std::string> headerNames;
};

class NetTestServer {
 public:
  NetTestServer();
  ~NetTestServer();

  std::string url(std::string_view path) const { return server_->url(path); }
  // Lets the answer of "/gate/<n>" go out.
  void Open(int gate) { gates_[gate] = true; }
  // How many "/gate/..." requests have arrived.
  int gateArrivals() const { return arrivals_; }
  SeenRequest lastPost() const;
  // Whether the answer of "/endless" stopped because the client went away.
  bool endlessDropped() const { return endlessDropped_; }

 private:
  std::array<std::atomic<bool>, 8> gates_{};
  std::atomic<int> arrivals_ = 0;
  std::atomic<bool> endlessDropped_ = false;
  mutable std::mutex mutex_;
  SeenRequest lastPost_;
  std::unique_ptr<LoopbackServer> server_;
};

}  // namespace pourly::testing
