/*
 * Runs the HTTP backend from opening the store to tearing it down. Start opens the store, then
 * builds the objects that refer to it, then the routes, and last the daemon, whose threads hand
 * each request to Serve. Serve asks the router, falls back to the web files for GET and HEAD, and
 * passes the answer, at once or later, through Finalize, which writes the log line. Exceptions
 * thrown while an answer is made become a logged 500 in Guarded. Stop ends the daemon before it
 * frees anything those threads use.
 */
#include "server/backend_server.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "server/ad_routes.h"
#include "server/ad_serving.h"
#include "server/backend_store.h"
#include "server/ban_list.h"
#include "server/file_body.h"
#include "server/http_daemon.h"
#include "server/http_replies.h"
#include "server/http_router.h"
#include "server/routes.h"
#include "server/score_board.h"
#include "server/server_context.h"
#include "server/web_files.h"

namespace pourly::server {
namespace {

constexpr std::size_t kMaxLoggedPath = 200;
constexpr std::size_t kMaxPayload = 16 * 1024;  // the largest form is well under 1 KiB

// How a client on this machine reaches the server: the loopback address of the
// family the server listens on when it listens on every address.
std::string Authority(const std::string& host, int port) {
  std::string shown = host;
  if (host == "0.0.0.0" || host.empty()) shown = "127.0.0.1";
  if (host == "::") shown = "::1";
  // A colon marks an IPv6 address, and the brackets keep it apart from the port: host "::" with
  // port 8029 gives "[::1]:8029".
  const bool ipv6 = shown.find(':') != std::string::npos;
  return (ipv6 ? "[" + shown + "]" : shown) + ":" + std::to_string(port);
}

}  // namespace

namespace {

void AddHex(std::string& out, unsigned char c) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  out += hex;
}

// The length of the well-formed UTF-8 character that starts `text`, or 0.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t n = 0;
  // Leads 80 to C1 and F5 to FF keep n at 0: they are continuation bytes, could only start
  // overlong forms, or lie beyond U+10FFFF.
  if (lead < 0x80) {
    n = 1;
  } else if (lead >= 0xC2 && lead < 0xF5) {
    n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  // A character cut off by the end of the text counts as malformed, which also keeps the loop
  // below inside `text`: a lone C3 wants 2 bytes, has 1 and gives 0.
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string LoggablePath(const std::string& path) {
  std::string out;
  std::string_view rest = path;
  // The length is checked before each character, so none is split, but the result can pass the
  // limit: at 199 bytes, an escaped C2 85 adds 8, and the dots can bring it to 210.
  while (!rest.empty() && out.size() < kMaxLoggedPath) {
    const auto c = static_cast<unsigned char>(rest[0]);
    const std::size_t n = CharacterLength(rest);
    // C0 controls and DEL; C1 controls, U+0080 to U+009F (C2 80 to C2 9F), and
    // the same bytes standing alone, which a terminal may take for 8-bit
    // controls (9B is CSI).
    const bool control = n == 1   ? (c < 0x20 || c == 0x7F)
                         : n == 0 ? (c >= 0x80 && c <= 0x9F)
                                  : (c == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0);
    // A malformed byte is taken alone, so the loop moves on and can pick up a good character right
    // after it.
    const std::size_t take = n == 0 ? 1 : n;
    for (std::size_t i = 0; i < take; ++i) {
      if (control) {
        AddHex(out, static_cast<unsigned char>(rest[i]));
      } else {
        out += rest[i];
      }
    }
    rest.remove_prefix(take);
  }
  if (!rest.empty()) out += "...";
  return out;
}

BackendServer::BackendServer(Options options) : options_(std::move(options)) {
  if (options_.port < 0 || options_.port > 65535) {
    throw std::invalid_argument("port must be 0 to 65535, not " + std::to_string(options_.port));
  }
  if (options_.publicBaseUrl) options_.publicBaseUrl = CheckBaseUrl(*options_.publicBaseUrl);
}

BackendServer::~BackendServer() {
  Stop();
}

// port_ is 0 until Start has bound, and keeps its last value after Stop.
std::string BackendServer::baseUrl() const {
  return "http://" + Authority(options_.host, port_);
}

void BackendServer::LogRequest(const std::string& method, const std::string& path, int status,
                               const std::string& remote, const std::string& note) const {
  // Only the path: query strings and form bodies can carry device identifiers.
  std::string line = "pourly-server: " + method + " " + LoggablePath(path) + " " +
                     std::to_string(status) + " " + remote;
  if (!note.empty()) line += " " + note;
  if (options_.log) {
    options_.log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void BackendServer::LogError(const HttpRequest& req, const std::string& what) const {
  // The reason stays in the server's log; the client learns only that it failed.
  const std::string line =
      "pourly-server: error in " + req.method + " " + LoggablePath(req.path) + ": " + what;
  if (options_.log) {
    options_.log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void BackendServer::Serve(HttpRequest& req, HttpAnswer& res, FileBody& file) {
  // Any other status on entry is an answer already decided, so only the finish below runs.
  if (res.status == -1) {
    Guarded(req, res, file, [&] {
      bool routed = router_->Route(req, res);
      if (res.later) return;
      if (!routed && webFiles_ && (req.method == "GET" || req.method == "HEAD")) {
        // Drops whatever the router put in the answer before the web files write theirs.
        res = HttpAnswer();
        routed = webFiles_->Serve(req, res, file);
      }
      // A route that set no status gets 200, a path nobody took 404.
      if (res.status == -1) res.status = routed ? 200 : 404;
    });
  }
  if (res.later) {
    // The route answers later: its answer gets the same finish when it comes.
    auto start = std::move(res.later);
    // Wraps the route's start function so that the daemon's finish receives a fill that runs the
    // route's own under Guarded and then finalizes. `req` is captured by reference, so it must
    // outlive the delayed answer, as must this server. `none` only satisfies Guarded: a later
    // answer has no file.
    res.later = [this, &req, start = std::move(start)](HttpAnswer::Finish finish) {
      start([this, &req, finish = std::move(finish)](HttpAnswer::Fill fill) {
        finish([this, &req, fill = std::move(fill)](HttpAnswer& answer) {
          FileBody none;
          Guarded(req, answer, none, [&] { fill(answer); });
          Finalize(req, answer);
        });
      });
    };
    // Finalizing here too would log the request before its answer exists, and then a second time.
    return;
  }
  Finalize(req, res);
}

void BackendServer::Guarded(const HttpRequest& req, HttpAnswer& res, FileBody& file,
                            const std::function<void()>& answer) const {
  try {
    answer();
  } catch (const std::exception& e) {
    LogError(req, e.what());
    // Anything the route had half built goes, the file included, so the client gets the 500 alone.
    res = HttpAnswer();
    file = FileBody();
    ReplyText(res, 500, "internal error");
  } catch (...) {
    LogError(req, "unknown error");
    res = HttpAnswer();
    file = FileBody();
    ReplyText(res, 500, "internal error");
  }
}

void BackendServer::Finalize(const HttpRequest& req, HttpAnswer& res) const {
  // Only fills in a body for errors the routes did not answer themselves.
  if (res.status >= 400 && res.body.empty()) {
    ReplyText(res, res.status, res.status == 404 ? "not found" : "request failed");
  }
  // A page served from elsewhere may call the backend that serves the browser build.
  if (!options_.webDir.empty()) res.SetHeader("Access-Control-Allow-Origin", "*");
  LogRequest(req.method, req.path, res.status, req.remoteAddr, ads_->LogNote(req.path));
}

// Needs router_ and context_ in place, and runs before the daemon starts, so that no request meets
// a half-filled router.
void BackendServer::Configure() {
  RegisterGameRoutes(*router_, *context_);
  RegisterScoreUploadRoute(*router_, *context_);
  RegisterIdentityRoutes(*router_, *context_);
  RegisterAdRoutes(*router_, *context_);
  RegisterProbeRoute(*router_);
  if (!options_.webDir.empty()) webFiles_ = std::make_unique<WebFiles>(options_.webDir);
}

int BackendServer::Start() {
  if (http_) throw std::logic_error("backend server already started");
  db_ = OpenBackendStore(options_.dbPath, options_.log);
  scores_ = std::make_unique<ScoreBoard>(*db_);
  ads_ = std::make_unique<AdServing>(options_.ads, options_.adsDir);
  // The store's own limit wins when it offers one; a null means this process counts alone.
  const auto limit = [this](const char* kind, RatePace pace) -> std::unique_ptr<RateLimit> {
    if (auto shared = db_->SharedLimit(kind, pace)) return shared;
    return std::make_unique<UploadRateLimit>(pace);
  };
  uploadLimit_ = limit(
      "upload", RatePace::PerMinute(options_.uploadLimit.perMinute, options_.uploadLimit.burst));
  registrationLimit_ = limit(
      "registration",
      RatePace::PerMinute(options_.registrationLimit.perMinute, options_.registrationLimit.burst));
  nameLimit_ = limit("name", RatePace::Every(options_.nameCooldownSeconds));
  bans_ = std::make_unique<BanList>(*db_);
  context_ = std::make_unique<ServerContext>(ServerContext{*db_,
                                                           *scores_,
                                                           options_.publicBaseUrl,
                                                           {},
                                                           ads_.get(),
                                                           *uploadLimit_,
                                                           *registrationLimit_,
                                                           *nameLimit_,
                                                           options_.devicesPerAddress,
                                                           *bans_,
                                                           options_.adCap});
  router_ = std::make_unique<Router>();
  Configure();

  HttpDaemon::Options http;
  http.host = options_.host;
  http.port = options_.port;
  http.limits = options_.limits;
  http.maxBody = kMaxPayload;
  // Threads serve many connections each; more than a few only contend for the database.
  http.threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8);
  http_ = std::make_unique<HttpDaemon>(
      http, [this](HttpRequest& req, HttpAnswer& res, FileBody& file) { Serve(req, res, file); });
  try {
    port_ = http_->Start();
  } catch (...) {
    // A kept http_ would make Stop and a second Start take the failed daemon for a running one.
    http_.reset();
    throw;
  }
  context_->listenAuthority = Authority(options_.host, port_);
  return port_;
}

void BackendServer::Quiesce() {
  if (http_) http_->Quiesce();
}

void BackendServer::Stop() {
  if (!http_) return;
  // The daemon goes first because its threads call Serve, which uses the objects freed below; db_
  // goes last because others were built on it.
  http_->Stop();
  http_.reset();
  router_.reset();
  webFiles_.reset();
  context_.reset();
  ads_.reset();
  bans_.reset();
  nameLimit_.reset();
  registrationLimit_.reset();
  uploadLimit_.reset();
  scores_.reset();
  db_.reset();
}

}  // namespace pourly::server
