#include "platform/net/form_encoding.h"

#include <gtest/gtest.h>

#include "platform/net/internal/url_for_logs.h"

namespace pourly {
namespace {

TEST(FormEncodingTest, EncodesEachFieldByTheBackendsRules) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    const char* encoded;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"name", "Ann"}}, "name=Ann"},
      {{{"name", "Ann Lee"}, {"score", "12"}}, "name=Ann%20Lee&score=12"},
      {{{"a&b", "c=d"}}, "a%26b=c%3dd"},
      {{{"unreserved", "AZaz09-._~"}}, "unreserved=AZaz09-._~"},
      {{{"plus", "1+1"}, {"slash", "a/b?c#d"}}, "plus=1%2b1&slash=a%2fb%3fc%23d"},
      {{{"name", "Zo\xc3\xab \xe2\x9c\x93"}}, "name=Zo%c3%ab%20%e2%9c%93"},
      {{{"ua", "Mozilla/5.0 (Linux; Android 13)"}},
       "ua=Mozilla%2f5.0%20%28Linux%3b%20Android%2013%29"},
      {{{"", ""}, {"k", ""}}, "=&k="},
      {{{"bytes", std::string("\0\n\x7f\xff", 4)}}, "bytes=%00%0a%7f%ff"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeForm(c.fields), c.encoded);
}

TEST(UrlForLogsTest, DropsQueryFragmentAndUserInformation) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"http://host/path", "http://host/path"},
      {"https://host/vast?ip=1.2.3.4&id=abc", "https://host/vast"},
      {"https://user:secret@host:8080/p#frag", "https://host:8080/p"},
      {"http://host?x=1", "http://host"},
      {"http://a@b", "http://b"},
      {"not a url", "not a url"},
      {"http://host/p@q", "http://host/p@q"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlForLogs(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace pourly
