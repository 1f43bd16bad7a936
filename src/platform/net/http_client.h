#pragma once
// HTTP for the game, on one thread. Requests run inside libcurl's multi interface, which the
// frame loop pumps with Poll() without ever blocking; answers come back as handler calls on
// the polling thread, one at a time, in the order the requests finished.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pourly {

struct HttpResponse {
  bool networkError = false;  // could not connect, DNS, TLS, broken transfer, refused URL
  bool httpError = false;     // status >= 400
  long status = 0;
  std::string error;  // curl's error text, or the status line ("HTTP/1.1 404 Not Found")
  std::string body;
  std::string contentType;
};

// Every answer is bounded, so a hostile or broken server cannot fill memory: the transfer stops as
// soon as the body passes the request's bound and ends as a network error whose text says so.
inline constexpr size_t kMaxTextAnswerBytes = size_t{1} << 20;    // 1 MiB
inline constexpr size_t kMaxAudioAnswerBytes = size_t{20} << 20;  // 20 MiB

// Every request is bounded in time too, connection included, so an answer that stalls or
// trickles ends as a network error instead of holding its caller for the rest of the run.
inline constexpr long kTextAnswerTimeLimitMs = 30'000;
inline constexpr long kAudioAnswerTimeLimitMs = 120'000;
inline constexpr long kConnectTimeLimitMs = 10'000;

struct HttpRequestSpec {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::string contentType;  // sent only when not empty
  size_t maxAnswerBytes = kMaxTextAnswerBytes;
  long timeLimitMs = kTextAnswerTimeLimitMs;
};

class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  HttpClient();
  // Requests still in flight are dropped without calling their handlers.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Returns at once; done runs from a later Poll(), never from inside Start. Only http and
  // https URLs are fetched (redirects included); certificates are always verified.
  uint64_t Start(HttpRequestSpec request, Done done);
  // Drops the request; its handler is not called. Unknown or finished ids are ignored.
  void Cancel(uint64_t id);
  // Moves transfers along without blocking and runs the handlers of finished requests. A
  // handler may start or cancel requests; it must not destroy the client. A handler that
  // throws is logged and the others still run.
  void Poll();
  // Requests started whose handler has not run yet.
  size_t InFlight() const;
  // Polls, sleeping on the sockets in between, until no request is in flight: every one ends
  // within its time limit, and handlers may start others, which are waited for too.
  void WaitUntilIdle();
  // Caps the time limit of the requests started from now on (0: no cap), for a run that wants
  // faults to show quickly.
  void SetTimeLimitCap(long ms) { timeLimitCapMs_ = ms; }

  // The process's client, polled by the engine once per frame.
  static HttpClient& Current();
  // Makes another client current (tests); nullptr restores the default one.
  static void SetCurrent(HttpClient* client);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long timeLimitCapMs_ = 0;
  static HttpClient* current_;
};

}  // namespace pourly
