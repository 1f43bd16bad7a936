#include "support/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace pourly::testing {
namespace {

// The server's ReadyForQuery message while no transaction is open: 'Z', the
// length 5, 'I'. It ends the reply to a statement run on its own.
constexpr std::string_view kReadyIdle{"Z\0\0\0\x05I", 6};

int Listen(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("the proxy cannot listen");
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

CuttingProxy::CuttingProxy(int targetPort) : target_(targetPort) {
  listen_ = Listen(&port_);
  acceptor_ = std::thread([this] { Accept(); });
}

CuttingProxy::~CuttingProxy() {
  stop_ = true;
  shutdown(listen_, SHUT_RDWR);
  acceptor_.join();
  close(listen_);
  std::lock_guard lock(mutex_);
  for (auto& pipe : pipes_) pipe.join();
}

std::string CuttingProxy::Through(const std::string& url) const {
  const std::string from = "@127.0.0.1:" + std::to_string(target_) + "/";
  const auto at = url.find(from);
  if (at == std::string::npos) throw std::invalid_argument("not a URL of the proxied server");
  return url.substr(0, at) + "@127.0.0.1:" + std::to_string(port_) + "/" +
         url.substr(at + from.size()) + "?sslmode=disable";
}

void CuttingProxy::Accept() {
  for (;;) {
    const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = Connect(target_);
    if (server < 0) {
      close(client);
      continue;
    }
    std::lock_guard lock(mutex_);
    pipes_.emplace_back([this, client, server] { Pipe(client, server); });
  }
}

void CuttingProxy::Pipe(int client, int server) {
  bool victim = false;
  std::string swallowed;
  char buffer[16384];
  while (!stop_) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(fds, 2, 100) < 0) break;
    if (fds[0].revents) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      bool expected = true;
      if (!victim && armed_.compare_exchange_strong(expected, false)) victim = true;
      if (!SendAll(server, buffer, static_cast<std::size_t>(n))) break;
    }
    if (fds[1].revents) {
      const ssize_t n = recv(server, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      if (victim) {
        swallowed.append(buffer, static_cast<std::size_t>(n));
        if (swallowed.ends_with(kReadyIdle)) {
          ++cuts_;
          break;
        }
        continue;
      }
      if (!SendAll(client, buffer, static_cast<std::size_t>(n))) break;
    }
  }
  close(client);
  close(server);
}

}  // namespace pourly::testing
