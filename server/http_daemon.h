#pragma once
// The HTTP transport of the backend, on GNU libmicrohttpd: a few event-driven
// threads serve every connection, so idle and slow clients hold no thread.
// Requests arrive read in full as HttpRequest values; one callback answers
// them, with a body in memory or from a file. Limits are HttpLimits'.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/http_limits.h"
#include "server/http_message.h"

struct MHD_Connection;
struct MHD_Daemon;

namespace pourly::server {

class ConnectionDeadlines;
class FileBody;

class HttpDaemon {
 public:
  // Answers one request. A request the daemon refuses itself (headers over
  // the limits: 431, a body over `maxBody`: 413) comes with that status set
  // and an empty body, for the callback to finish and log. A body the callback
  // puts in the FileBody goes out from the file, in place of the answer's. An
  // answer with `later` set is sent when it is finished (HttpAnswer::later):
  // its connection is suspended meanwhile, and the threads serve the others.
  using Serve = std::function<void(HttpRequest&, HttpAnswer&, FileBody&)>;

  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    HttpLimits limits;
    std::size_t maxBody = 16 * 1024;
    int threads = 4;
  };

  HttpDaemon(Options options, Serve serve);
  ~HttpDaemon();
  HttpDaemon(const HttpDaemon&) = delete;
  HttpDaemon& operator=(const HttpDaemon&) = delete;

  // Binds and starts serving; returns the bound port. Throws
  // std::runtime_error when the address cannot be bound.
  int Start();

  // Takes no new connection from now on (each is closed at once); answers
  // from now on close theirs.
  void Quiesce();

  // Quiesces, lets the requests being served finish (for a bounded time, but
  // an answer promised for later is always waited for: only its finishing can
  // release its connection), then closes every connection. Safe to call more
  // than once.
  void Stop();

 private:
  struct RequestState;
  struct Later;
  struct Callbacks;
  friend struct Callbacks;

  // False: the connection must be closed.
  bool Begin(MHD_Connection* connection, const char* url, const char* method, const char* version,
             void** requestContext);
  bool Answer(MHD_Connection* connection, RequestState& state, int status);
  // Suspends the connection until `later` finishes its answer.
  bool Defer(MHD_Connection* connection, RequestState& state,
             std::function<void(HttpAnswer::Finish)> later);
  // The connection is back from suspension with its answer.
  bool AnswerLater(MHD_Connection* connection, RequestState& state);
  bool Queue(MHD_Connection* connection, const RequestState& state, HttpAnswer& res,
             FileBody& file);
  void LaterTaken();
  void RequestStarted();
  void RequestFinished();

  Options options_;
  Serve serve_;
  MHD_Daemon* daemon_ = nullptr;
  std::unique_ptr<ConnectionDeadlines> deadlines_;
  std::atomic<bool> stopping_{false};
  std::mutex inFlightMutex_;
  std::condition_variable inFlightDone_;
  int inFlight_ = 0;
  int suspended_ = 0;  // connections waiting for a later answer
};

}  // namespace pourly::server
