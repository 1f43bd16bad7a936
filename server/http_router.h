#pragma once
// The backend's routing table: handlers by method and path pattern, looked up
// the way the routes were written for (a GET route also answers HEAD).
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace pourly::server {

class Router {
 public:
  // The request and answer types are cpp-httplib's plain value types, which the
  // handlers and their tests already speak; the transport is HttpDaemon's.
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // `pattern` is a regular expression that must match the whole path; its
  // groups are in the request's `matches`.
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);

  // Runs the first route whose method and pattern fit. False when none does,
  // with the status set to 404 for a known method and 400 for any other.
  bool Route(httplib::Request& req, httplib::Response& res) const;

 private:
  struct Entry {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  std::vector<Entry> routes_;
};

}  // namespace pourly::server
