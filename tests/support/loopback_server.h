#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a port the system picks. It runs in its own
// thread from construction to destruction.
#include <httplib.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pourly::testing {

class LoopbackServer {
 public:
  struct Route {
    std::string method;   // "GET", "POST", ...
    std::string pattern;  // a path or an httplib regular expression, e.g. "/status/(\\d+)"
    httplib::Server::Handler handler;
  };

  explicit LoopbackServer(std::vector<Route> routes);
  // On a given port, e.g. the one of a server that went away and now comes back.
  LoopbackServer(std::vector<Route> routes, int port);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string url(std::string_view path) const;
  httplib::Server& server() { return server_; }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::atomic<bool> loopEnded_ = false;
  std::thread thread_;
};

// A TCP socket bound to 127.0.0.1 on a port the system picks, not yet listening; `port` gets
// the port. Throws, naming `who`, when there is none.
int BindLoopbackSocket(int& port, const char* who);

// A loopback port that refuses every connection while this object lives: it is bound, so no
// one else can take it, and never listens.
class ClosedLoopbackPort {
 public:
  ClosedLoopbackPort();
  ~ClosedLoopbackPort();
  ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
  ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path) const;

 private:
  int fd_ = -1;
  int port_ = -1;
};

}  // namespace pourly::testing
