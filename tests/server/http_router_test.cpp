// The routing table: patterns by segment, and paths of any length.
#include "server/http_router.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pourly::server {
namespace {

using Captures = std::vector<std::string>;

TEST(RouterMatchTest, PatternsTakeWholeSegments) {
  struct Case {
    const char* pattern;
    std::string path;
    bool fits;
    Captures captures;
  };
  const Case cases[] = {
      {"/ipAddress", "/ipAddress", true, {}},
      {"/ipAddress", "/ipAddress/", false, {}},
      {"/ipAddress", "/ipaddress", false, {}},
      {"/ipAddress", "/ipAddressX", false, {}},
      {"/video_games/topscore/{}", "/video_games/topscore/29", true, {"29"}},
      {"/video_games/topscore/{}", "/video_games/topscore/", false, {}},
      {"/video_games/topscore/{}", "/video_games/topscore", false, {}},
      {"/video_games/topscore/{}", "/video_games/topscore/29/x", false, {}},
      {"/video_games/topscore/{}", "//video_games/topscore/29", false, {}},
      {"/ads/{}.mp3", "/ads/regular.mp3", true, {"regular"}},
      {"/ads/{}.mp3", "/ads/a.mp3.mp3", true, {"a.mp3"}},
      {"/ads/{}.mp3", "/ads/.mp3", false, {}},
      {"/ads/{}.mp3", "/ads/regular.mp", false, {}},
      {"/ads/{}.mp3", "/ads/x/regular.mp3", false, {}},
      {"/a/{}/{}", "/a/b/c", true, {"b", "c"}},
      {"/**", "/", true, {""}},
      {"/**", "/a/b/../c", true, {"a/b/../c"}},
      {"/x/**", "/x", false, {}},
      {"/x/**", "/x/", true, {""}},
      {"/", "/", true, {}},
      {"/", "", false, {}},
      {"/ipAddress", "ipAddress", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.path);
    Captures captures;
    EXPECT_EQ(Router::Match(c.pattern, c.path, &captures), c.fits);
    // Captures are compared only after a fit; what a failed match leaves in them is not pinned
    // here.
    if (c.fits) {
      EXPECT_EQ(captures, c.captures);
    }
  }
}

// With 2^20 characters in one segment, a matcher that recursed per character could run out of
// stack. The slash-only path does the same for the number of segments.
TEST(RouterMatchTest, AMebibytePathIsMatchedWithoutRecursion) {
  const std::string id(1 << 20, '7');
  Captures captures;
  ASSERT_TRUE(Router::Match("/video_games/topscore/{}", "/video_games/topscore/" + id, &captures));
  EXPECT_EQ(captures, Captures{id});
  EXPECT_FALSE(
      Router::Match("/video_games/topscore/{}", "/video_games/topscore/" + id + "/", &captures));
  const std::string slashes(1 << 20, '/');
  EXPECT_FALSE(Router::Match("/ads/{}.mp3", slashes, &captures));
  EXPECT_TRUE(Router::Match("/**", slashes, &captures));
}

TEST(RouterTest, RunsTheFirstFittingRouteOfTheMethod) {
  Router router;
  std::string ran;
  router.Get("/a/{}", [&](const HttpRequest& req, HttpAnswer&) { ran = "get " + req.captures[0]; });
  router.Post("/a/{}", [&](const HttpRequest&, HttpAnswer&) { ran = "post"; });
  router.Get("/**", [&](const HttpRequest&, HttpAnswer&) { ran = "rest"; });
  struct Case {
    const char* method;
    const char* path;
    const char* ran;
    int status;  // when nothing ran
  };
  // HEAD is served by the GET routes. POST "/b" is 404 because the catch-all was registered for
  // GET only. PUT is a known method without a route, hence 404, while the unknown BREW is 400.
  const Case cases[] = {
      {"GET", "/a/1", "get 1", -1}, {"HEAD", "/a/2", "get 2", -1}, {"POST", "/a/1", "post", -1},
      {"GET", "/b", "rest", -1},    {"POST", "/b", "", 404},       {"PUT", "/a/1", "", 404},
      {"BREW", "/a/1", "", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    ran.clear();
    HttpRequest req;
    req.method = c.method;
    req.path = c.path;
    HttpAnswer res;
    // Route returns true exactly when a handler ran, which the table marks with a non-empty name.
    EXPECT_EQ(router.Route(req, res), *c.ran != '\0');
    EXPECT_EQ(ran, c.ran);
    // These handlers set no status, so a routed request still holds the initial -1.
    EXPECT_EQ(res.status, c.status);
  }
}

TEST(RouterTest, RefusesPatternsItCannotMatch) {
  for (const char* pattern : {"a/b", "/a{}{}", "/**/a", "/a**", ""}) {
    SCOPED_TRACE(pattern);
    Router router;
    EXPECT_THROW(router.Get(pattern, [](const HttpRequest&, HttpAnswer&) {}),
                 std::invalid_argument);
  }
}

TEST(HttpMessageTest, HeadersCompareWithoutCase) {
  HttpRequest req;
  req.headers = {{"content-TYPE", "a"}, {"Content-Type", "b"}};
  // Of two headers with the same name, the first one wins; a missing header reads as empty text.
  EXPECT_EQ(req.Header("Content-Type"), "a");
  EXPECT_EQ(req.Header("Host"), "");
  HttpAnswer res;
  res.SetHeader("X-A", "1");
  res.SetContent("body", "text/plain");
  res.SetHeader("x-a", "2");
  // Setting "x-a" removes the earlier "X-A" and appends the new spelling, so it now follows the
  // Content-Type that SetContent added.
  EXPECT_EQ(res.headers, (HttpHeaders{{"Content-Type", "text/plain"}, {"x-a", "2"}}));
  EXPECT_EQ(res.body, "body");
}

}  // namespace
}  // namespace pourly::server
