/*
 * Accepts connections on one thread and serves each on a thread of its own: read the path, send
 * the table's answer or act out the fault, close. The mutex guards the answers, the list of
 * faulted paths and the stop signal. The destructor raises stopping_, wakes the waiters and joins
 * all threads; sending and waiting notice the flag, but a connection still reading its request can
 * delay the join by its poll of up to 5 seconds.
 */
#include "support/fault_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "support/loopback_server.h"

namespace pourly::testing {
namespace {

// The request line's path without its query, once the request's headers are in; a body (the
// forms of POST requests) is small and not needed.
std::string ReadRequestPath(int fd) {
  std::string request;
  char buffer[4096];
  // Stops at the blank line that ends the headers, or at 64 KiB. The 5 second limit is for each
  // poll, not for the whole request, and an empty result makes Serve close without an answer.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return "";
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return "";
    request.append(buffer, static_cast<size_t>(n));
  }
  const size_t start = request.find(' ');
  if (start == std::string::npos) return "";
  // For "GET /a/b?x=1 HTTP/1.1" start is 3 and end is 8, the question mark, so four characters
  // from index 4 give "/a/b".
  const size_t end = request.find_first_of(" ?", start + 1);
  return request.substr(start + 1, end == std::string::npos ? end : end - start - 1);
}

std::string Answer(std::string_view status, const std::string& body) {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::string_view FaultName(Fault fault) {
  switch (fault) {
    case Fault::kRefused:
      return "refused";
    case Fault::kStatus500:
      return "http_500";
    case Fault::kGarbage:
      return "garbage";
    case Fault::kTruncated:
      return "truncated";
    case Fault::kNeverEnds:
      return "never_ends";
    case Fault::kSlow:
      return "slow";
    case Fault::kHuge:
      return "huge";
    case Fault::kRedirectLoop:
      return "redirect_loop";
  }
  return "unknown";
}

FaultServer::FaultServer(Fault fault, std::vector<std::string> faultyPrefixes)
    : fault_(fault), faultyPrefixes_(std::move(faultyPrefixes)) {
  listenFd_ = BindLoopbackSocket(port_, "FaultServer");
  // Listening begins before the acceptor thread exists, so a client may connect as soon as the
  // constructor returns. On failure the socket is closed by hand, since no destructor runs after a
  // constructor throws.
  if (::listen(listenFd_, 64) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("FaultServer: cannot listen on 127.0.0.1");
  }
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

FaultServer::~FaultServer() {
  {
    // Set under the mutex so that StopWithin cannot check the flag, miss the notification and then
    // sleep on.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  // Joined first: after this no connection is added to the list that the next loop walks.
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listenFd_);
}

std::string FaultServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void FaultServer::SetAnswer(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(body);
}

std::vector<std::string> FaultServer::faultedPaths() const {
  std::lock_guard lock(mutex_);
  return faulted_;
}

void FaultServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms limit bounds how long the loop takes to see stopping_.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // Only this thread touches the list until the destructor joins it.
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void FaultServer::Serve(int fd) {
  const std::string path = ReadRequestPath(fd);
  if (path.empty()) return;
  std::string answer;
  {
    std::lock_guard lock(mutex_);
    // A faulty prefix wins over a table entry for the same path. An empty prefix matches every
    // path.
    if (std::any_of(faultyPrefixes_.begin(), faultyPrefixes_.end(),
                    [&](const std::string& prefix) { return path.rfind(prefix, 0) == 0; })) {
      faulted_.push_back(path);
    } else {
      auto it = answers_.find(path);
      answer = it == answers_.end() ? Answer("404 Not Found", "") : Answer("200 OK", it->second);
    }
  }
  // Empty means the fault was chosen, since Answer always yields at least a status line. The lock
  // is already released, so a slow fault does not hold up other connections.
  if (answer.empty())
    ServeFault(fd, path);
  else
    Send(fd, answer);
}

void FaultServer::ServeFault(int fd, const std::string& path) {
  switch (fault_) {
    // A connection that got this far was accepted, so kRefused is answered like kStatus500.
    case Fault::kRefused:
    case Fault::kStatus500:
      Send(fd, Answer("500 Internal Server Error", "broken"));
      return;
    case Fault::kGarbage: {
      static constexpr char kGarbage[] = "\x16\x03\x01\x00\xa5 no http \xff\xfe\r\n\r\n";
      // The explicit length keeps the bytes after the embedded zero and drops only the literal's
      // terminator.
      Send(fd, std::string_view(kGarbage, sizeof(kGarbage) - 1));
      return;
    }
    case Fault::kTruncated:
      Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n[{\"player\":\"An");
      return;
    case Fault::kNeverEnds:
      // Returning would close the socket, so the thread waits here until the server stops.
      if (Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")) StopWithin(-1);
      return;
    case Fault::kSlow: {
      // At 100 ms a byte, the 200 dots of the body alone take 20 seconds.
      const std::string whole = Answer("200 OK", std::string(200, '.'));
      for (char c : whole)
        if (!Send(fd, std::string_view(&c, 1)) || StopWithin(100)) return;
      return;
    }
    case Fault::kHuge: {
      if (!Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
      // Sixteen blocks make 1 MiB, so the 337 rounds below send 21 MiB and 64 KiB.
      const std::string block(64 * 1024, 'x');
      // Past the largest bound of the client (20 MiB); a client that stops reading ends it.
      for (int i = 0; i < 21 * 16 + 1; ++i)
        if (!Send(fd, block)) return;
      return;
    }
    case Fault::kRedirectLoop:
      Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + url(path) +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
  }
}

bool FaultServer::Send(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    pollfd p{fd, POLLOUT, 0};
    // Short polls let a client that has stopped reading block this thread for only 50 ms before
    // stopping_ is checked again.
    if (::poll(&p, 1, 50) <= 0) continue;
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the test process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FaultServer::StopWithin(int ms) {
  std::unique_lock lock(mutex_);
  if (ms < 0) {
    stopped_.wait(lock, [this] { return stopping_.load(); });
    return true;
  }
  // Returns the predicate's value, so a timeout gives false and an early wake-up without a stop
  // keeps waiting.
  return stopped_.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return stopping_.load(); });
}

}  // namespace pourly::testing
