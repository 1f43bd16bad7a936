#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pourly::testing {
namespace {

std::string LoopbackUrl(int port, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace

LoopbackServer::LoopbackServer(std::vector<Route> routes) : LoopbackServer(std::move(routes), 0) {}

LoopbackServer::LoopbackServer(std::vector<Route> routes, int port) {
  for (auto& route : routes) {
    if (route.method == "GET") {
      server_.Get(route.pattern, std::move(route.handler));
    } else if (route.method == "POST") {
      server_.Post(route.pattern, std::move(route.handler));
    } else if (route.method == "PUT") {
      server_.Put(route.pattern, std::move(route.handler));
    } else if (route.method == "DELETE") {
      server_.Delete(route.pattern, std::move(route.handler));
    } else {
      throw std::invalid_argument("LoopbackServer: unsupported method " + route.method);
    }
  }
  // One request per connection: a client that keeps its connections open (the process's
  // HTTP client lives to the end) would otherwise hold the server's threads at shutdown.
  server_.set_keep_alive_max_count(1);
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ < 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
  // The socket already listens, so requests made before the loop starts wait in its backlog.
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    loopEnded_ = true;
  });
  // stop() only reaches a loop that has started.
  while (!server_.is_running() && !loopEnded_) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  thread_.join();
}

std::string LoopbackServer::url(std::string_view path) const {
  return LoopbackUrl(port_, path);
}

int BindLoopbackSocket(int& port, const char* who) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string(who) + ": no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error(std::string(who) + ": cannot bind 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

ClosedLoopbackPort::ClosedLoopbackPort() {
  fd_ = BindLoopbackSocket(port_, "ClosedLoopbackPort");
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
  ::close(fd_);
}

std::string ClosedLoopbackPort::url(std::string_view path) const {
  return LoopbackUrl(port_, path);
}

}  // namespace pourly::testing
