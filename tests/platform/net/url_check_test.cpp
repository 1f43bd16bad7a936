// Addresses are checked where they are configured: what curl would refuse at every request is
// refused at start, and the browser build's lighter check agrees on the faults that matter.
#include "platform/net/url_check.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

TEST(UrlCheckTest, CurlAndTheBrowsersShapeCheckAgree) {
  struct Case {
    const char* url;
    bool fetchable;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", true},
      {"https://api.example.test", true},
      {"https://api.example.test/path/", true},
      {"http://[::1]:8080", true},
      {"http://host:65535", true},
      {"http://host:65536", false},
      {"http://host:99999", false},
      {"http://host:abc", false},
      {"http://x:80:90", false},
      {"http://[::1", false},
      {"http://[::1]x", false},
      {"http://", false},
      {"host.test", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlProblem(c.url).empty(), c.fetchable) << UrlProblem(c.url);
    EXPECT_EQ(UrlShapeProblem(c.url).empty(), c.fetchable) << UrlShapeProblem(c.url);
  }
}

}  // namespace
}  // namespace pourly
