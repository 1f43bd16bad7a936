/*
 * Keeps routes in the order they were registered and answers a request with the first whose method
 * and whole path fit, so a broad pattern hides later ones.
 */
#include "server/http_router.h"

#include <httplib.h>

#include <array>
#include <string_view>

namespace pourly::server {
namespace {

bool IsKnownMethod(std::string_view method) {
  constexpr std::array<std::string_view, 9> kMethods = {
      "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"};
  for (const auto known : kMethods) {
    if (method == known) return true;
  }
  return false;
}

}  // namespace

void Router::Get(const std::string& pattern, Handler handler) {
  routes_.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void Router::Post(const std::string& pattern, Handler handler) {
  routes_.push_back({"POST", std::regex(pattern), std::move(handler)});
}

bool Router::Route(httplib::Request& req, httplib::Response& res) const {
  // HEAD looks up GET routes, but req.method stays HEAD for the handler to see.
  const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
  for (const auto& route : routes_) {
    if (route.method != method) continue;
    // A match fills req.matches with iterators into req.path, so the path must not change while
    // the handler reads its groups.
    if (!std::regex_match(req.path, req.matches, route.pattern)) continue;
    route.handler(req, res);
    return true;
  }
  // A POST to a path that has only a GET route gives 404; "get" in lower case gives 400.
  res.status = IsKnownMethod(req.method) ? 404 : 400;
  return false;
}

}  // namespace pourly::server
