#pragma once
// The request and the answer that pass between the transport (HttpDaemon) and
// the routes: plain values, read in full, so a handler is a function of one
// request and needs no server to be called.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pourly::server {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;  // decoded by the transport; the query string is not part of it
  std::string version;
  HttpHeaders headers;  // in the order sent
  std::string body;
  // The query string's fields, decoded by the transport, in the order sent.
  HttpHeaders query;
  std::string remoteAddr;
  int remotePort = 0;
  // The path segments the route's pattern left open, in order (Router).
  std::vector<std::string> captures;

  // The first header of that name (names compare without case); "" when none.
  std::string Header(std::string_view name) const;
  // The first query field of that name (exact); "" when none.
  std::string QueryValue(std::string_view name) const;
};

struct HttpAnswer {
  int status = -1;  // -1: no route has decided yet
  std::string body;
  HttpHeaders headers;

  // A route whose answer waits for something slow (a commit) sets `later`
  // and leaves the rest: the transport holds the connection, with no thread
  // waiting, and calls `later` with the function that sends the answer. That
  // takes what fills the answer in, which runs at once and may throw as a
  // route may; it may be called from any thread, and only its first call counts.
  using Fill = std::function<void(HttpAnswer& answer)>;
  using Finish = std::function<void(Fill fill)>;
  std::function<void(Finish finish)> later;

  void SetContent(std::string content, std::string_view type);
  // Replaces every header of that name.
  void SetHeader(std::string_view name, std::string value);
};

// True when the two header names are the same but for letter case.
bool SameHeaderName(std::string_view a, std::string_view b);

}  // namespace pourly::server
