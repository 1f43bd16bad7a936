/*
 * Checks route patterns as they are added, then walks pattern and path side by side, a segment at
 * a time, to find the handler for a request. The check and the match both cut their text with
 * NextSegment, so they agree on where a segment ends. Routes are tried in the order they were
 * added and the first fit wins, so a narrow pattern has to be added before a wider one that covers
 * the same paths.
 */
#include "server/http_router.h"

#include <array>
#include <stdexcept>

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

constexpr std::string_view kHole = "{}";
constexpr std::string_view kRest = "**";

// The text up to the next '/' (or the end), and `text` moved past it and its slash.
std::string_view NextSegment(std::string_view& text, bool* more) {
  const auto slash = text.find('/');
  const std::string_view segment = text.substr(0, slash);
  *more = slash != std::string_view::npos;
  // A trailing slash leaves `more` true with no text left, so "/a/" has the segments "a" and ""
  // and does not fit the pattern "/a".
  text.remove_prefix(*more ? slash + 1 : text.size());
  return segment;
}

// One segment of the path against one of the pattern.
bool MatchSegment(std::string_view pattern, std::string_view segment,
                  std::vector<std::string>* captures) {
  const auto hole = pattern.find(kHole);
  if (hole == std::string_view::npos) return pattern == segment;
  const std::string_view before = pattern.substr(0, hole);
  const std::string_view after = pattern.substr(hole + kHole.size());
  // The hole needs at least one character: ".mp3" does not fit "{}.mp3", as 4 <= 0 + 4. This also
  // keeps the two ends from overlapping in a short segment.
  if (segment.size() <= before.size() + after.size()) return false;
  if (!segment.starts_with(before) || !segment.ends_with(after)) return false;
  captures->emplace_back(
      segment.substr(before.size(), segment.size() - before.size() - after.size()));
  return true;
}

void CheckPattern(std::string_view pattern) {
  if (!pattern.starts_with('/')) throw std::invalid_argument("route pattern must start with /");
  std::string_view rest = pattern.substr(1);
  bool more = true;
  while (more) {
    const std::string_view segment = NextSegment(rest, &more);
    const auto hole = segment.find(kHole);
    if (hole != std::string_view::npos && segment.find(kHole, hole + 1) != std::string_view::npos) {
      throw std::invalid_argument("route pattern segment with two {}: " + std::string(pattern));
    }
    if (segment.find(kRest) != std::string_view::npos && (more || segment != kRest)) {
      throw std::invalid_argument("route pattern with ** before its end: " + std::string(pattern));
    }
  }
}

}  // namespace

bool Router::Match(std::string_view pattern, std::string_view path,
                   std::vector<std::string>* captures) {
  captures->clear();
  if (!pattern.starts_with('/') || !path.starts_with('/')) return false;
  pattern.remove_prefix(1);
  path.remove_prefix(1);
  bool patternMore = true;
  bool pathMore = true;
  while (patternMore) {
    const std::string_view want = NextSegment(pattern, &patternMore);
    if (!pathMore) return false;
    if (want == kRest && !patternMore) {
      captures->emplace_back(path);
      return true;
    }
    const std::string_view have = NextSegment(path, &pathMore);
    if (!MatchSegment(want, have, captures)) return false;
  }
  return !pathMore;
}

void Router::Add(std::string method, const std::string& pattern, Handler handler) {
  CheckPattern(pattern);
  routes_.push_back({std::move(method), pattern, std::move(handler)});
}

void Router::Get(const std::string& pattern, Handler handler) {
  Add("GET", pattern, std::move(handler));
}

void Router::Post(const std::string& pattern, Handler handler) {
  Add("POST", pattern, std::move(handler));
}

bool Router::Route(HttpRequest& req, HttpAnswer& res) const {
  // Only the lookup sees GET; the handler still gets the request with HEAD in it.
  const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : req.method;
  for (const auto& route : routes_) {
    if (route.method != method) continue;
    if (!Match(route.pattern, req.path, &req.captures)) continue;
    route.handler(req, res);
    return true;
  }
  // A pattern that failed late may have left pieces behind.
  req.captures.clear();
  res.status = IsKnownMethod(req.method) ? 404 : 400;
  return false;
}

}  // namespace pourly::server
