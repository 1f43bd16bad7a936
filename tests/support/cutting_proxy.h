#pragma once
// A loopback TCP proxy in front of a PostgreSQL server that can lose one
// answer the way a network does: the statement reaches the server, runs and
// commits, and the client never hears of it, because its connection breaks
// before the reply arrives.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pourly::testing {

class CuttingProxy {
 public:
  // Listens on a free loopback port and forwards to 127.0.0.1:targetPort.
  explicit CuttingProxy(int targetPort);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int port() const { return port_; }

  // The next connection that sends anything has its request passed on and the
  // server's whole reply to it (up to the server's "ready for the next query")
  // swallowed; then both ends of that connection are closed.
  void CutAfterNextReply() { armed_ = true; }

  // Replies swallowed so far.
  int cuts() const { return cuts_; }

  // `url` (a postgresql:// URL to 127.0.0.1:targetPort) pointed at the proxy, without TLS.
  std::string Through(const std::string& url) const;

 private:
  void Accept();
  void Pipe(int client, int server);

  int listen_ = -1;
  int port_ = 0;
  int target_ = 0;
  std::atomic<bool> armed_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> cuts_{0};
  std::mutex mutex_;
  std::vector<std::thread> pipes_;
  std::thread acceptor_;
};

}  // namespace pourly::testing
