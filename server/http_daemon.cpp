#include "server/http_daemon.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "server/connection_deadlines.h"
#include "server/file_body.h"

namespace pourly::server {
namespace {

// The library keeps a request's headers in its per-connection memory; beyond
// this much it refuses them with 431 itself, before our own count and size
// checks see them. Twice our limit leaves room for the read buffer.
std::size_t ConnectionMemory(const HttpLimits& limits) {
  // A limit of 16384 header bytes gives 2 * 16384 + 16384 = 49152; for limits up to 8192 the floor
  // of 32768 holds.
  return std::max<std::size_t>(32 * 1024,
                               2 * static_cast<std::size_t>(limits.maxHeaderBytes) + 16 * 1024);
}

// Files the process keeps beside its connections: the store, the served
// files, the listening socket, the threads' own descriptors.
constexpr int kReservedFiles = 64;

// The connections the process can hold: the limit asked for, within what the
// open-file limit leaves.
int ConnectionTotal(int asked) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return asked;
  const auto room = static_cast<long long>(files.rlim_cur) - kReservedFiles;
  return static_cast<int>(std::clamp<long long>(room, 1, asked));
}

// The library keeps the memory a request's headers took until the connection
// closes; a connection that needed more than this is closed after its answer,
// so an idle keep-alive connection never holds more than the usual share.
constexpr std::size_t kKeepAliveHeaderBytes = 16 * 1024;

struct HeaderTally {
  HttpHeaders* headers;
  std::size_t bytes = 0;
  int count = 0;
};

MHD_Result AddHeader(void* cls, MHD_ValueKind, const char* key, std::size_t keySize,
                     const char* value, std::size_t valueSize) {
  auto& tally = *static_cast<HeaderTally*>(cls);
  tally.headers->emplace_back(std::string(key, keySize),
                              std::string(value ? value : "", valueSize));
  tally.bytes += keySize + valueSize + 4;  // ": " and the line end
  ++tally.count;
  return MHD_YES;
}

MHD_Result AddQueryField(void* cls, MHD_ValueKind, const char* key, std::size_t keySize,
                         const char* value, std::size_t valueSize) {
  static_cast<HttpHeaders*>(cls)->emplace_back(std::string(key, keySize),
                                               std::string(value ? value : "", valueSize));
  return MHD_YES;
}

void FillRemote(MHD_Connection* connection, HttpRequest& req) {
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return;
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* addr = info->client_addr;
  if (addr->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(addr);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    req.remotePort = ntohs(v4->sin_port);
  } else if (addr->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(addr);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    req.remotePort = ntohs(v6->sin6_port);
  }
  req.remoteAddr = text;
}

// The declared body length, when there is one that is a plain number.
std::optional<std::size_t> ContentLength(const HttpRequest& req) {
  const std::string text = req.Header("Content-Length");
  if (text.empty()) return std::nullopt;
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

struct HttpDaemon::RequestState {
  HttpRequest req;
  ConnectionDeadlines::Entry* connection = nullptr;
  bool answered = false;
  // A body without a declared length grew past the limit: the rest is read
  // and dropped, since the library takes an answer only once the request is in.
  bool tooLarge = false;
  bool closeAfter = false;       // the headers were large: see kKeepAliveHeaderBytes
  std::shared_ptr<Later> later;  // set while the connection waits for a later answer
};

// An answer finished after the callback returned, on whichever thread
// finished it; the connection's own thread takes it once the library resumes
// the connection. Shared with the finishing function, which may outlive the request.
struct HttpDaemon::Later {
  std::mutex mutex;
  bool started = false;  // the first call of the finishing function came
  std::optional<HttpAnswer> answer;
};

struct HttpDaemon::Callbacks {
  static MHD_Result Result(bool ok) { return ok ? MHD_YES : MHD_NO; }

  static MHD_Result OnAccept(void* cls, const sockaddr*, socklen_t) {
    auto& self = *static_cast<HttpDaemon*>(cls);
    // A server on its way out takes no new connection (closed at once).
    return Result(!self.stopping_ && self.deadlines_->Admit());
  }

  static void OnConnection(void* cls, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode code) {
    auto& self = *static_cast<HttpDaemon*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      *socketContext = self.deadlines_->Opened(info->connect_fd);
    } else if (*socketContext) {
      self.deadlines_->Closed(static_cast<ConnectionDeadlines::Entry*>(*socketContext));
      *socketContext = nullptr;
    }
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url,
                              const char* method, const char* version, const char* data,
                              std::size_t* size, void** requestContext) {
    auto& self = *static_cast<HttpDaemon*>(cls);
    auto* state = static_cast<RequestState*>(*requestContext);
    if (!state) return Result(self.Begin(connection, url, method, version, requestContext));
    if (*size != 0) {
      const std::size_t n = *size;
      *size = 0;
      if (state->answered || state->tooLarge) return MHD_YES;  // the rest of a refused body
      if (state->req.body.size() + n > self.options_.maxBody) {
        state->tooLarge = true;
        state->req.body.clear();
        return MHD_YES;
      }
      state->req.body.append(data, n);
      return MHD_YES;
    }
    if (state->later) return Result(self.AnswerLater(connection, *state));
    if (state->answered) return MHD_YES;
    return Result(self.Answer(connection, *state, state->tooLarge ? 413 : -1));
  }

  static void OnCompleted(void* cls, MHD_Connection*, void** requestContext,
                          MHD_RequestTerminationCode) {
    auto& self = *static_cast<HttpDaemon*>(cls);
    std::unique_ptr<RequestState> state(static_cast<RequestState*>(*requestContext));
    *requestContext = nullptr;
    if (!state) return;
    if (state->connection) self.deadlines_->Restart(state->connection);
    // Closed after its resumption but before its answer was taken.
    if (state->later) self.LaterTaken();
    state.reset();
    self.RequestFinished();
  }
};

HttpDaemon::HttpDaemon(Options options, Serve serve)
    : options_(std::move(options)), serve_(std::move(serve)) {}

HttpDaemon::~HttpDaemon() {
  Stop();
}

bool HttpDaemon::Begin(MHD_Connection* connection, const char* url, const char* method,
                       const char* version, void** requestContext) {
  auto state = std::make_unique<RequestState>();
  HttpRequest& req = state->req;
  req.method = method;
  req.path = url;
  req.version = version;
  FillRemote(connection, req);
  HeaderTally tally{&req.headers};
  MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &AddHeader, &tally);
  MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &AddQueryField, &req.query);
  if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT)) {
    state->connection = static_cast<ConnectionDeadlines::Entry*>(info->socket_context);
  }
  state->closeAfter = tally.bytes > kKeepAliveHeaderBytes;
  RequestState& owned = *state;
  *requestContext = state.release();
  RequestStarted();
  if (owned.connection && deadlines_->Refused(owned.connection)) {
    // Over the total: told to come back, and the place freed at once.
    owned.closeAfter = true;
    return Answer(connection, owned, 503);
  }
  if (tally.count > options_.limits.maxHeaders ||
      tally.bytes > static_cast<std::size_t>(options_.limits.maxHeaderBytes)) {
    return Answer(connection, owned, 431);
  }
  if (const auto length = ContentLength(req); length && *length > options_.maxBody) {
    return Answer(connection, owned, 413);
  }
  return true;
}

bool HttpDaemon::Answer(MHD_Connection* connection, RequestState& state, int status) {
  if (state.connection) deadlines_->Pause(state.connection);
  state.answered = true;
  HttpAnswer res;
  res.status = status;
  if (status == 503) res.SetHeader("Retry-After", "1");
  FileBody file;
  try {
    serve_(state.req, res, file);
  } catch (...) {
    res = HttpAnswer();
    res.status = 500;
    file = FileBody();
  }
  if (res.later) return Defer(connection, state, std::move(res.later));
  return Queue(connection, state, res, file);
}

bool HttpDaemon::Defer(MHD_Connection* connection, RequestState& state,
                       std::function<void(HttpAnswer::Finish)> later) {
  auto slot = std::make_shared<Later>();
  state.later = slot;
  // Suspended before anything can finish it: the library must not be asked
  // to resume a connection it has not suspended.
  MHD_suspend_connection(connection);
  {
    std::lock_guard lock(inFlightMutex_);
    ++suspended_;
  }
  HttpAnswer::Finish finish = [slot, connection](HttpAnswer::Fill fill) {
    {
      std::lock_guard lock(slot->mutex);
      if (slot->started) return;
      slot->started = true;
    }
    HttpAnswer answer;
    try {
      fill(answer);
    } catch (...) {
      answer = HttpAnswer();
      answer.status = 500;
    }
    {
      std::lock_guard lock(slot->mutex);
      slot->answer = std::move(answer);
    }
    // Nothing of the request is touched after this: its thread may end it at once.
    MHD_resume_connection(connection);
  };
  try {
    later(finish);
  } catch (...) {
    finish([](HttpAnswer& answer) { answer.status = 500; });
  }
  return true;
}

bool HttpDaemon::AnswerLater(MHD_Connection* connection, RequestState& state) {
  std::optional<HttpAnswer> answer;
  {
    std::lock_guard lock(state.later->mutex);
    answer = std::move(state.later->answer);
  }
  if (!answer) return true;  // not finished yet: still suspended
  state.later.reset();
  LaterTaken();
  FileBody none;
  return Queue(connection, state, *answer, none);
}

void HttpDaemon::LaterTaken() {
  {
    std::lock_guard lock(inFlightMutex_);
    --suspended_;
  }
  inFlightDone_.notify_all();
}

bool HttpDaemon::Queue(MHD_Connection* connection, const RequestState& state, HttpAnswer& res,
                       FileBody& file) {
  MHD_Response* response = nullptr;
  if (!file.empty()) {
    // The library owns the descriptor from here and sends from it (sendfile where it can).
    const std::uint64_t length = file.length(), offset = file.offset();
    const int fd = file.Release();
    response = MHD_create_response_from_fd_at_offset64(length, fd, offset);
    if (!response) close(fd);
  } else {
    response = MHD_create_response_from_buffer(res.body.size(), const_cast<char*>(res.body.data()),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (!response) return false;
  for (const auto& [name, value] : res.headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  // A server on its way out lets each client know, so none queues more requests.
  if (stopping_ || state.closeAfter) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  }
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(res.status), response);
  MHD_destroy_response(response);
  return queued == MHD_YES;
}

int HttpDaemon::Start() {
  if (daemon_) throw std::logic_error("HTTP daemon already started");
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(options_.host.c_str(), std::to_string(options_.port).c_str(), &hints, &found) !=
          0 ||
      !found) {
    throw std::runtime_error("cannot listen on " + where);
  }
  sockaddr_storage address{};
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  const bool ipv6 = found->ai_family == AF_INET6;
  freeaddrinfo(found);

  const HttpLimits& limits = options_.limits;
  ConnectionDeadlines::Settings deadlines;
  deadlines.limit = std::chrono::seconds(std::max(1, limits.requestTimeoutSeconds));
  // Beyond the total come the few let in only to be refused: they need files too.
  deadlines.total =
      std::max(1, ConnectionTotal(limits.maxConnections + deadlines.overflow) - deadlines.overflow);
  deadlines_ = std::make_unique<ConnectionDeadlines>(deadlines);
  // The total is the deadlines' to keep, over every thread; the library's own
  // limit is split among its threads, so it gets room for any thread to take
  // them all, and only stops a runaway.
  const unsigned threads = static_cast<unsigned>(std::max(1, options_.threads));
  const unsigned libraryLimit =
      static_cast<unsigned>(deadlines.total + deadlines.overflow) * threads;
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME;
  if (ipv6) flags |= MHD_USE_IPv6;
  stopping_ = false;
  daemon_ = MHD_start_daemon(
      flags, 0, &Callbacks::OnAccept, this, &Callbacks::OnRequest, this, MHD_OPTION_SOCK_ADDR,
      reinterpret_cast<sockaddr*>(&address), MHD_OPTION_LISTEN_BACKLOG_SIZE,
      static_cast<unsigned>(limits.listenBacklog),
      // Inactivity while an answer is being written; the request's own clock is the deadlines'.
      MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(std::max({1, limits.requestTimeoutSeconds, limits.answerStallSeconds})),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory(limits), MHD_OPTION_CONNECTION_LIMIT,
      libraryLimit, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(limits.connectionsPerAddress), MHD_OPTION_THREAD_POOL_SIZE, threads,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::OnConnection, this, MHD_OPTION_NOTIFY_COMPLETED,
      &Callbacks::OnCompleted, this, MHD_OPTION_END);
  if (!daemon_) {
    deadlines_.reset();
    throw std::runtime_error("cannot listen on " + where);
  }
  const auto* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : options_.port;
}

void HttpDaemon::Quiesce() {
  // Not the library's own quiescing: with a pool of epoll threads it takes
  // the listening socket out of each thread's set while that thread may be
  // doing the same, and the library aborts the process when the second one fails.
  stopping_ = true;
}

void HttpDaemon::Stop() {
  if (!daemon_) return;
  Quiesce();
  {
    // Requests whose headers are in get their answers; a request still on its
    // way in has at most its request time left.
    std::unique_lock lock(inFlightMutex_);
    inFlightDone_.wait_for(lock,
                           std::chrono::seconds(std::max(1, options_.limits.requestTimeoutSeconds)),
                           [this] { return inFlight_ == 0; });
    // The library may not stop with a connection suspended, and only the
    // answer's finishing resumes it; the store finishes every write it took.
    inFlightDone_.wait(lock, [this] { return suspended_ == 0; });
  }
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  deadlines_.reset();
}

void HttpDaemon::RequestStarted() {
  std::lock_guard lock(inFlightMutex_);
  ++inFlight_;
}

void HttpDaemon::RequestFinished() {
  {
    std::lock_guard lock(inFlightMutex_);
    --inFlight_;
  }
  // Notified after the lock is released, so the woken Stop() need not wait for it.
  inFlightDone_.notify_all();
}

}  // namespace pourly::server
