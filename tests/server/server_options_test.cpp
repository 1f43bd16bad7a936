/*
 * Checks how settings become a running server. ParseServerFlags turns an argument list into
 * options or throws FlagError; BackendServer refuses an impossible port when constructed, while a
 * database or address it cannot use shows only in Start. Other tests cover the text checks for
 * authorities and base URLs and the escaping of logged paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/backend_server.h"
#include "server/server_context.h"
#include "server/server_flags.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

TEST(ServerFlagsTest, DefaultsAndValues) {
  const ServerFlags none = ParseServerFlags({});
  EXPECT_EQ(none.options.host, "127.0.0.1");
  EXPECT_EQ(none.options.port, 8029);
  EXPECT_EQ(none.options.dbPath, "pourly-server.db");
  EXPECT_FALSE(none.help);

  // A value may follow its flag as the next argument or after an equals sign. Port 0 is valid and
  // leaves the choice of a free port to the system.
  const ServerFlags set = ParseServerFlags({"--host", "0.0.0.0", "--port=0", "--db", "x.db"});
  EXPECT_EQ(set.options.host, "0.0.0.0");
  EXPECT_EQ(set.options.port, 0);
  EXPECT_EQ(set.options.dbPath, "x.db");
  EXPECT_TRUE(ParseServerFlags({"--help"}).help);
}

TEST(ServerFlagsTest, AdsModeAndFolder) {
  EXPECT_EQ(ParseServerFlags({}).options.ads, AdsMode::Normal);
  EXPECT_EQ(ParseServerFlags({}).options.adsDir, "");
  EXPECT_EQ(ParseServerFlags({"--ads", "empty"}).options.ads, AdsMode::Empty);
  EXPECT_EQ(ParseServerFlags({"--ads=none"}).options.ads, AdsMode::None);
  EXPECT_EQ(ParseServerFlags({"--ads=normal"}).options.ads, AdsMode::Normal);
  EXPECT_EQ(ParseServerFlags({"--ads-dir", "/srv/ads"}).options.adsDir, "/srv/ads");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--ads"}, {"--ads", "off"}, {"--ads=Normal"}, {"--ads="}, {"--ads-dir="}}) {
    EXPECT_THROW(ParseServerFlags(args), FlagError) << args[0];
  }
}

TEST(ServerFlagsTest, BadFlagsSayWhatIsWrong) {
  // 65536 is one past the highest port. An empty value is refused in both spellings, and --help
  // takes no value.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "abc"}, {"--port", "65536"}, {"--port", "-1"}, {"--port"},     {"--db"},
      {"--db="},         {"--bogus"},         {"extra"},        {"--help=yes"}, {"--host", ""},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(ParseServerFlags(args), FlagError) << args[0];
  }
}

TEST(ServerFlagsTest, UploadLimit) {
  const ServerFlags none = ParseServerFlags({});
  EXPECT_EQ(none.options.uploadLimit.perMinute, 6);
  EXPECT_EQ(none.options.uploadLimit.burst, 6);
  EXPECT_EQ(BackendServer::Options{}.uploadLimit.perMinute, 6);  // the embedded server's too

  // Zero per minute switches the limit off and is accepted; a burst must be at least 1, and
  // 1000001 is too many.
  const ServerFlags set = ParseServerFlags({"--uploads-per-minute", "0", "--upload-burst=40"});
  EXPECT_EQ(set.options.uploadLimit.perMinute, 0);
  EXPECT_EQ(set.options.uploadLimit.burst, 40);
  const std::vector<std::vector<std::string>> bad = {
      {"--uploads-per-minute", "-1"}, {"--uploads-per-minute", "x"}, {"--uploads-per-minute"},
      {"--upload-burst", "0"},        {"--upload-burst", "1000001"},
  };
  for (const auto& args : bad) EXPECT_THROW(ParseServerFlags(args), FlagError) << args.back();
}

TEST(ServerFlagsTest, ConnectionLimits) {
  const HttpLimits defaults = ParseServerFlags({}).options.limits;
  EXPECT_EQ(defaults.requestTimeoutSeconds, 10);
  EXPECT_EQ(defaults.maxHeaderBytes, 8192);
  EXPECT_EQ(defaults.maxHeaders, 64);
  EXPECT_EQ(defaults.connectionsPerAddress, 64);
  EXPECT_EQ(defaults.maxConnections, 20000);
  EXPECT_GE(BackendServer::Options{}.limits.listenBacklog, 511);  // the embedded server's too

  struct Case {
    const char* flag;
    const char* value;
    // Points to the member the flag sets, so one loop can check every flag in the table against
    // every field in it.
    int HttpLimits::*field;
    int expected;
  };
  const Case cases[] = {
      {"--request-timeout", "3", &HttpLimits::requestTimeoutSeconds, 3},
      {"--max-header-bytes", "4096", &HttpLimits::maxHeaderBytes, 4096},
      {"--max-headers", "20", &HttpLimits::maxHeaders, 20},
      {"--connections-per-address", "0", &HttpLimits::connectionsPerAddress, 0},
      {"--max-connections", "100", &HttpLimits::maxConnections, 100},
      {"--listen-backlog", "1024", &HttpLimits::listenBacklog, 1024},
  };
  for (const auto& c : cases) {
    const HttpLimits set = ParseServerFlags({c.flag, c.value}).options.limits;
    EXPECT_EQ(set.*c.field, c.expected) << c.flag;
    // Only that one changed.
    HttpLimits expected = defaults;
    expected.*c.field = c.expected;
    // Covers the fields named in the table only, so a new limit needs a row there to be checked.
    for (const auto& other : cases) EXPECT_EQ(set.*other.field, expected.*other.field) << c.flag;
  }
  // Zero is refused here for the timeout and the two maxima, though --connections-per-address
  // takes it above.
  const std::vector<std::vector<std::string>> bad = {
      {"--request-timeout", "0"},         {"--max-header-bytes", "100"}, {"--max-headers", "0"},
      {"--connections-per-address", "x"}, {"--max-connections", "0"},    {"--listen-backlog"},
  };
  for (const auto& args : bad) EXPECT_THROW(ParseServerFlags(args), FlagError) << args[0];
}

TEST(ServerContextTest, PlainAuthorities) {
  // An authority is a host, or an IPv6 address in brackets, with an optional port from 1 to 65535.
  for (const char* good : {"localhost", "127.0.0.1:8029", "a-b.example", "[::1]", "[::1]:80", "a:1",
                           "a:65535", "[::1]:65535"}) {
    EXPECT_TRUE(IsPlainAuthority(good)) << good;
  }
  // a:65536 and a:0 lie just outside the port range, a:99999 still has five digits, and [x] has
  // brackets without an IPv6 address in them.
  for (const char* bad : {"", ":80", "a:", "a:123456", "a:99999", "a:65536", "a:0", "[::1]:70000",
                          "[::1]:0", "a b", "a/b", "a\"b", "[::1", "[x]", "a,b", "[::1]x"}) {
    EXPECT_FALSE(IsPlainAuthority(bad)) << bad;
  }
}

TEST(ServerContextTest, ConfiguredBaseUrlWins) {
  // The closing slash is dropped, so a path can be appended without doubling it.
  EXPECT_EQ(CheckBaseUrl("https://backend.example/"), "https://backend.example");
  EXPECT_THROW(CheckBaseUrl("ftp://backend.example"), std::invalid_argument);
  EXPECT_THROW(CheckBaseUrl("https://backend.example/path"), std::invalid_argument);
  EXPECT_THROW(CheckBaseUrl("http://backend.example:99999"), std::invalid_argument);
}

TEST(BackendServerTest, BadDatabaseOrAddressFailsStart) {
  BackendServer::Options noDb;
  noDb.port = 0;
  // SQLite creates a missing file but not missing folders, so opening must fail.
  noDb.dbPath = "/nonexistent-dir/sub/backend.db";
  EXPECT_THROW(BackendServer(noDb).Start(), std::runtime_error);

  BackendServer::Options badHost;
  badHost.port = 0;
  badHost.host = "256.1.1.1";
  badHost.dbPath = ":memory:";
  EXPECT_THROW(BackendServer(badHost).Start(), std::runtime_error);

  BackendServer::Options badPort;
  badPort.port = 70000;
  // Braces are needed: with parentheses this statement would declare a variable named badPort
  // instead of building a server from the options.
  EXPECT_THROW(BackendServer{badPort}, std::invalid_argument);
}

TEST(BackendServerTest, TheAddressItNamesReachesItsFamily) {
  struct Case {
    const char* host;
    const char* shown;  // before ":<port>"
  };
  // A wildcard is for listening, not for connecting, so the URL names the loopback address of the
  // same family.
  const Case cases[] = {
      {"127.0.0.1", "http://127.0.0.1"},
      {"0.0.0.0", "http://127.0.0.1"},
      {"::1", "http://[::1]"},
      {"::", "http://[::1]"},  // IPv6 only: 127.0.0.1 would reach nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    BackendServer::Options options;
    options.port = 0;
    options.host = c.host;
    options.dbPath = ":memory:";
    options.log = [](const std::string&) {};
    BackendServer server(options);
    try {
      server.Start();
    } catch (const std::runtime_error& e) {
      // Only a host with a colon, an IPv6 one, may be skipped; for an IPv4 host the same exception
      // fails the test.
      if (std::string(c.host).find(':') != std::string::npos) continue;  // no IPv6 here
      FAIL() << e.what();
    }
    EXPECT_EQ(server.baseUrl(), std::string(c.shown) + ":" + std::to_string(server.port()));
  }
}

TEST(BackendServerTest, LoggedPathsShowNoControls) {
  struct Case {
    std::string path;
    std::string logged;
  };
  // Control bytes come out as a backslash, x and two hex digits. The C1 range 80 to 9f counts too:
  // c2 9b is escaped whole, while c2 a0 stays. Literals are split before 2J because a hex escape
  // would otherwise take the 2 as another digit. A path of 200 bytes is kept; the one of 301 is
  // cut to 200 and gets three dots.
  const Case cases[] = {
      {"/a\nb\x1b[2J\x7f", "/a\\x0ab\\x1b[2J\\x7f"},
      {"/csi\xc2\x9b"
       "2J/nel\xc2\x85",
       "/csi\\xc2\\x9b"
       "2J/nel\\xc2\\x85"},
      {"/raw\x9b"
       "2J\x80",
       "/raw\\x9b"
       "2J\\x80"},
      {"/Jos\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x8d\xb9",
       "/Jos\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x8d\xb9"},
      // A stray lead byte stays; a stray byte of the C1 range does not.
      {"/cut\xe2\x82 \xff", "/cut\xe2\\x82 \xff"},
      {"/" + std::string(300, 'a'), "/" + std::string(199, 'a') + "..."},
      {"/" + std::string(199, 'a'), "/" + std::string(199, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LoggablePath(c.path), c.logged);
  }
}

class BackendServerStartTest : public ServerTest {};

TEST_F(BackendServerStartTest, PortTakenFailsAndStopIsRepeatable) {
  BackendServer::Options same;
  // The fixture's running server already holds this port.
  same.port = port_;
  same.dbPath = ":memory:";
  EXPECT_THROW(BackendServer(same).Start(), std::runtime_error);
  server_->Stop();
  server_->Stop();
  // A stopped server gives no answer at all, so the result itself is false and there is no status
  // to compare.
  EXPECT_FALSE(client_->Get("/ipAddress"));
}

}  // namespace
}  // namespace pourly::server
