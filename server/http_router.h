#pragma once
// The backend's routing table: handlers by method and path pattern, looked up
// the way the routes were written for (a GET route also answers HEAD).
//
// A pattern is a path of segments. A segment is matched as written, except
// that one "{}" in it stands for one or more characters other than '/' (so
// "/ads/{}.mp3" takes "/ads/regular.mp3"), and a last segment "**" takes the
// rest of the path, slashes and all, also when it is empty. Matching walks the
// path once per route, without backtracking, so a path of any length costs
// time in proportion to it and nothing on the stack.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_message.h"

namespace pourly::server {

class Router {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpAnswer&)>;

  // Throws std::invalid_argument for a pattern that does not start with '/',
  // holds "{}" twice in a segment, or has "**" anywhere but at the end.
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);

  // Runs the first route whose method and pattern fit, with the open pieces
  // in the request's `captures`. False when none does, with the status set to
  // 404 for a known method and 400 for any other.
  bool Route(HttpRequest& req, HttpAnswer& res) const;

  // The open pieces of `path` when it fits `pattern`; false when it does not.
  static bool Match(std::string_view pattern, std::string_view path,
                    std::vector<std::string>* captures);

 private:
  struct Entry {
    std::string method;
    std::string pattern;
    Handler handler;
  };
  void Add(std::string method, const std::string& pattern, Handler handler);
  std::vector<Entry> routes_;
};

}  // namespace pourly::server
