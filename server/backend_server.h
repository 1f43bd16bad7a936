#pragma once
// The reference backend: game data with ad tags, top scores, score upload, IP
// lookup and device registry over HTTP, stored in SQLite. It serves on its own
// threads (HttpDaemon's), so the game can run it in-process next to its frame
// loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/ads_mode.h"
#include "server/backend_store.h"
#include "server/http_limits.h"
#include "server/http_message.h"
#include "server/upload_rate_limit.h"

namespace pourly::server {

class AdServing;
class BackendStore;
class FileBody;
class BanList;
class HttpDaemon;
class Router;
class WebFiles;
class ScoreBoard;
struct ServerContext;

class BackendServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 8029;  // 0: any free port
    // A SQLite file, or a postgresql:// URL of a database several servers share.
    std::string dbPath = "pourly-server.db";
    // Base URL for links in answers (the ad tags). Unset: taken from the
    // request's Host header, or the listening address.
    std::optional<std::string> publicBaseUrl;
    // Receives one line per request; called from worker threads, so it must
    // be thread-safe. Unset: standard error.
    std::function<void(const std::string&)> log;
    // What GET /vast/... answers (ad_routes.h).
    AdsMode ads = AdsMode::Normal;
    // How often one device is served a regular ad (the reward ad is never held back).
    AdCap adCap;
    // The folder of the ads' MP3 files; empty: server/ads of the source tree.
    std::string adsDir;
    // Score uploads per caller address; the defaults leave honest players alone.
    UploadRateLimit::Settings uploadLimit;
    // Device registrations per caller address (a game registers once a run).
    UploadRateLimit::Settings registrationLimit;
    // Device rows kept per caller address; older ones give way.
    int devicesPerAddress = 100;
    // Seconds between two uploads of one player name (0: none).
    int nameCooldownSeconds = 10;
    // What one client may cost: request time, header size, connections.
    HttpLimits limits;
    // The browser build served at "/" (server/web_files.h); empty: none.
    std::string webDir;
  };

  explicit BackendServer(Options options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Opens the database, binds and starts serving; returns the bound port.
  // Throws std::runtime_error when the database or the address is unusable
  // (StoreUnavailable when a PostgreSQL database cannot be reached).
  int Start();

  // Stops accepting; answers from now on close their connections.
  void Quiesce();

  // Stops accepting, answers the requests already read, then closes every
  // connection; safe to call more than once.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" of the bound address.
  std::string baseUrl() const;

 private:
  void Configure();
  // Every answer goes through here: routing, the error bodies, the log line.
  void Serve(HttpRequest& req, HttpAnswer& res, FileBody& file);
  // Runs `answer`; a failure is logged and answered 500.
  void Guarded(const HttpRequest& req, HttpAnswer& res, FileBody& file,
               const std::function<void()>& answer) const;
  // What every answer gets last: an error's text, the cross-origin header, the log line.
  void Finalize(const HttpRequest& req, HttpAnswer& res) const;
  void LogError(const HttpRequest& req, const std::string& what) const;
  // `note` ends the line when not empty (an ad's counts).
  void LogRequest(const std::string& method, const std::string& path, int status,
                  const std::string& remote, const std::string& note = "") const;

  Options options_;
  std::unique_ptr<BackendStore> db_;
  std::unique_ptr<ScoreBoard> scores_;
  std::unique_ptr<AdServing> ads_;
  // On a shared store the store keeps them, so all servers hold one limit.
  std::unique_ptr<RateLimit> uploadLimit_;
  std::unique_ptr<RateLimit> registrationLimit_;
  std::unique_ptr<RateLimit> nameLimit_;
  std::unique_ptr<BanList> bans_;
  std::unique_ptr<ServerContext> context_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<WebFiles> webFiles_;  // after every route: the rest of GET is the build's
  std::unique_ptr<HttpDaemon> http_;
  int port_ = 0;
};

// Makes a request path safe for one log line: control characters escaped,
// long paths cut.
std::string LoggablePath(const std::string& path);

}  // namespace pourly::server
