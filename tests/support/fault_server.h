#pragma once
// A loopback HTTP server that misbehaves on purpose, on a port the system picks. Requests whose
// path starts with one of the faulty prefixes get the fault; every other path gets its answer from
// a table (200), or 404. It speaks raw sockets, one thread per connection, so that it can break the
// protocol in ways a proper server library never would.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pourly::testing {

enum class Fault {
  kRefused,       // nobody listens on the port (see ClosedLoopbackPort; this server is not used)
  kStatus500,     // "500 Internal Server Error" with a short body
  kGarbage,       // bytes that are no HTTP at all, then close
  kTruncated,     // a Content-Length longer than the body, then close
  kNeverEnds,     // the headers, then nothing, with the connection held open
  kSlow,          // a whole answer, one byte at a time, slower than any time limit of a test
  kHuge,          // 200 with no length, bytes until the client gives up
  kRedirectLoop,  // every answer redirects to the same path again
};

// "refused", "http_500", ... for test names and messages.
std::string_view FaultName(Fault fault);

class FaultServer {
 public:
  FaultServer(Fault fault, std::vector<std::string> faultyPrefixes);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  // "http://127.0.0.1:<port>" + path.
  std::string url(std::string_view path = "") const;
  // The 200 answer of `path` (query excluded).
  void SetAnswer(const std::string& path, std::string body);
  // Paths of the requests that met the fault so far.
  std::vector<std::string> faultedPaths() const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  void ServeFault(int fd, const std::string& path);
  // Sends all of `bytes`; false once the peer has gone or the server stops.
  bool Send(int fd, std::string_view bytes);
  // Waits up to `ms` (forever when negative); true when the server is stopping.
  bool StopWithin(int ms);

  Fault fault_;
  std::vector<std::string> faultyPrefixes_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, std::string> answers_;
  std::vector<std::string> faulted_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace pourly::testing
