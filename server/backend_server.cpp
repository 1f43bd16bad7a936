#include "server/backend_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "server/ad_routes.h"
#include "server/ad_serving.h"
#include "server/database.h"
#include "server/http_replies.h"
#include "server/routes.h"
#include "server/score_board.h"
#include "server/server_context.h"
#include "server/web_files.h"

namespace pourly::server {
namespace {

constexpr std::size_t kMaxLoggedPath = 200;
constexpr std::size_t kMaxPayload = 16 * 1024;  // the largest form is well under 1 KiB

std::string Authority(const std::string& host, int port) {
  const bool anyAddress = host == "0.0.0.0" || host == "::" || host.empty();
  const std::string shown = anyAddress ? "127.0.0.1" : host;
  const bool ipv6 = shown.find(':') != std::string::npos;
  return (ipv6 ? "[" + shown + "]" : shown) + ":" + std::to_string(port);
}

}  // namespace

std::string LoggablePath(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
    if (out.size() >= kMaxLoggedPath) {
      out += "...";
      break;
    }
  }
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

void BackendServer::Configure() {
  // httplib's default also sets SO_REUSEPORT, which would let a second server
  // share a port that is already in use instead of failing to start.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Answers are small and written in pieces (headers, body): without this,
  // Nagle's algorithm and delayed ACKs hold each keep-alive answer ~40 ms.
  http_->set_tcp_nodelay(true);
  http_->set_keep_alive_max_count(1000);
  http_->set_payload_max_length(kMaxPayload);
  http_->set_read_timeout(10);
  http_->set_write_timeout(10);
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    LogRequest(req.method, req.path, res.status, req.remote_addr, ads_->LogNote(req.path));
  });
  // Only fills in a body for errors the routes did not answer themselves.
  http_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        ReplyText(res, res.status, res.status == 404 ? "not found" : "request failed");
        return httplib::Server::HandlerResponse::Handled;
      }));
  http_->set_exception_handler(
      [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        // The reason stays in the server's log; the client learns only that it failed.
        const std::string line =
            "pourly-server: error in " + req.method + " " + LoggablePath(req.path) + ": " + what;
        if (options_.log) {
          options_.log(line);
        } else {
          std::fprintf(stderr, "%s\n", line.c_str());
        }
        ReplyText(res, 500, "internal error");
      });
  RegisterGameRoutes(*http_, *context_);
  RegisterScoreUploadRoute(*http_, *context_);
  RegisterIdentityRoutes(*http_, *context_);
  RegisterAdRoutes(*http_, *context_);
  RegisterProbeRoute(*http_);
  if (!options_.webDir.empty()) RegisterWebFiles(*http_, options_.webDir);
}

int BackendServer::Start() {
  if (http_) throw std::logic_error("backend server already started");
  db_ = std::make_unique<Database>(options_.dbPath);
  scores_ = std::make_unique<ScoreBoard>(*db_);
  ads_ = std::make_unique<AdServing>(options_.ads, options_.adsDir);
  uploadLimit_ = std::make_unique<UploadRateLimit>(options_.uploadLimit);
  context_ = std::make_unique<ServerContext>(
      ServerContext{*db_, *scores_, options_.publicBaseUrl, {}, ads_.get(), *uploadLimit_});
  http_ = std::make_unique<httplib::Server>();
  Configure();

  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    const std::string where = options_.host + ":" + std::to_string(options_.port);
    http_.reset();
    throw std::runtime_error("cannot listen on " + where);
  }
  context_->listenAuthority = Authority(options_.host, port_);

  listenerDone_ = false;
  listener_ = std::thread([this] {
    http_->listen_after_bind();
    listenerDone_ = true;
  });
  // stop() only takes effect once the listener runs, so wait for it here.
  while (!http_->is_running() && !listenerDone_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port_;
}

void BackendServer::Stop() {
  if (!http_) return;
  http_->stop();
  if (listener_.joinable()) listener_.join();
  http_.reset();
  context_.reset();
  ads_.reset();
  uploadLimit_.reset();
  scores_.reset();
  db_.reset();
}

}  // namespace pourly::server
