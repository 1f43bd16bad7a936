#include "server/web_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/server_flags.h"
#include "server_fixture.h"
#include "support/raw_connection.h"

namespace pourly::server {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An answer read off the wire, as the server sent it: the test client would undo (or refuse) a
// Content-Encoding.
struct RawAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;
  std::string body;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

RawAnswer RawGet(int port, const std::string& path, const std::string& headerLines) {
  testing::RawConnection c(port);
  c.Send("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headerLines + "\r\n");
  c.ClosedWithin(std::chrono::seconds(10));
  const std::string& text = c.received();
  RawAnswer a;
  const size_t end = text.find("\r\n\r\n");
  if (end == std::string::npos || text.size() < 12) return a;
  a.status = std::stoi(text.substr(9, 3));
  size_t at = text.find("\r\n") + 2;
  while (at < end) {
    const size_t eol = text.find("\r\n", at);
    const std::string line = text.substr(at, eol - at);
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      a.headers[line.substr(0, colon)] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = eol + 2;
  }
  a.body = text.substr(end + 4);
  return a;
}

// A built game in dir_/web, a secret next to it, and a link from inside to outside.
class WebFilesTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    web_ = dir_ / "web";
    Write(web_ / "pourly.html", "<html>");
    Write(web_ / "pourly.wasm", std::string("\0asm", 4));
    Write(web_ / "assets" / "a.json", "{}");
    Write(dir_ / "secret.txt", "secret");
    std::filesystem::create_directory_symlink(dir_, web_ / "out");
    std::filesystem::create_symlink(web_ / "pourly.html", web_ / "in.html");
    webDir_ = web_.string();
    RestartServer();
  }
  std::filesystem::path web_;
};

TEST_F(WebFilesTest, PathsStayInsideTheFolder) {
  const std::string root = std::filesystem::canonical(web_).string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "/pourly.html"},
      {"/pourly.wasm", "/pourly.wasm"},
      {"/assets/a.json", "/assets/a.json"},
      {"//assets//a.json", "/assets/a.json"},
      {"/in.html", "/pourly.html"},  // a link that stays inside
      {"/../secret.txt", ""},
      {"/assets/../pourly.html", ""},
      {"/./pourly.html", ""},
      {"/..", ""},
      {"/out/secret.txt", ""},  // a link that leads out
      {"/assets", ""},          // a folder
      {"/missing.js", ""},
      {"pourly.html", ""},
      {"/assets\\a.json", ""},
      {std::string("/pourly.html\0x", 14), ""},
  };
  for (const auto& [path, want] : cases) {
    const auto got = WebFilePath(web_, path);
    if (want.empty()) {
      EXPECT_FALSE(got) << path << " gave " << got->string();
    } else {
      ASSERT_TRUE(got) << path;
      EXPECT_EQ(got->string(), root + want) << path;
    }
  }
  EXPECT_FALSE(WebFilePath(dir_ / "nowhere", "/"));
}

TEST_F(WebFilesTest, ServesTheBuildWithItsTypesAndCors) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/", "text/html; charset=utf-8", "<html>"},
      {"/pourly.wasm", "application/wasm", std::string("\0asm", 4)},
      {"/assets/a.json", "application/json", "{}"},
  };
  for (const auto& [path, type, body] : cases) {
    auto res = client_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), type) << path;
    EXPECT_EQ(res->body, body) << path;
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*") << path;
  }
  // What an installable page needs of its worker, manifest and icons.
  for (const auto& [file, type] : std::vector<std::pair<std::string, std::string>>{
           {"pourly.js", "text/javascript"},
           {"sw.js", "text/javascript"},
           {"pourly.webmanifest", "application/manifest+json"},
           {"icons/pourly-192.png", "image/png"},
           {"pourly.data", "application/octet-stream"}})
    EXPECT_EQ(WebContentType(file), type) << file;
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/out/secret.txt", "/nope"}) {
    auto res = client_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
  }
  // The backend's own routes still answer, now for pages of any origin too.
  auto probe = client_->Get("/generate_204");
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->status, 204);
  EXPECT_EQ(probe->get_header_value("Access-Control-Allow-Origin"), "*");
}

// The build's precompressed copies, by what the client accepts; a copy older than its file is
// left from an earlier build and never served.
TEST_F(WebFilesTest, ServesThePrecompressedCopyTheClientAccepts) {
  Write(web_ / "pourly.wasm.gz", "GZ");
  Write(web_ / "pourly.wasm.br", "BR");
  Write(web_ / "pourly.js", "js");
  Write(web_ / "pourly.js.br", "old");
  std::filesystem::last_write_time(
      web_ / "pourly.js.br",
      std::filesystem::last_write_time(web_ / "pourly.js") - std::chrono::hours(1));
  const std::string wasm("\0asm", 4);
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
      {"/pourly.wasm", "", wasm, ""},
      {"/pourly.wasm", "gzip, deflate, br", "BR", "br"},
      {"/pourly.wasm", "gzip", "GZ", "gzip"},
      {"/pourly.wasm", "br;q=0, gzip;q=0.5", "GZ", "gzip"},
      {"/pourly.wasm", "BR", "BR", "br"},
      {"/pourly.wasm", "*", "BR", "br"},
      {"/pourly.wasm", "*, br;q=0.0", "GZ", "gzip"},
      {"/pourly.wasm", "identity, gzip;q=0", wasm, ""},
      {"/pourly.js", "br", "js", ""},
      {"/", "br, gzip", "<html>", ""},
  };
  for (const auto& [path, accept, body, coding] : cases) {
    SCOPED_TRACE(path + " with " + accept);
    const RawAnswer res =
        RawGet(port_, path, accept.empty() ? "" : "Accept-Encoding: " + accept + "\r\n");
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, body);
    EXPECT_EQ(res.header("Content-Encoding"), coding);
    EXPECT_EQ(res.header("Vary"), "Accept-Encoding");
  }
  const RawAnswer res = RawGet(port_, "/pourly.wasm", "Accept-Encoding: br\r\n");
  EXPECT_EQ(res.header("Content-Type"), "application/wasm");
  EXPECT_EQ(res.header("Content-Length"), "2");
}

// A browser revalidates with either validator; each copy has its own tag.
TEST_F(WebFilesTest, AnswersRevalidationWith304) {
  Write(web_ / "pourly.wasm.br", "BR");
  auto first = client_->Get("/pourly.wasm");
  ASSERT_TRUE(first);
  const std::string etag = first->get_header_value("ETag");
  const std::string modified = first->get_header_value("Last-Modified");
  ASSERT_FALSE(etag.empty());
  ASSERT_TRUE(modified.ends_with(" GMT")) << modified;
  const std::string brTag = RawGet(port_, "/pourly.wasm", "Accept-Encoding: br\r\n").header("ETag");
  EXPECT_NE(brTag, etag);
  const std::vector<std::tuple<std::string, std::string, int>> cases = {
      {"If-None-Match", etag, 304},
      {"If-None-Match", "\"other\", " + etag, 304},
      {"If-None-Match", "W/" + etag, 304},
      {"If-None-Match", "\"other\"", 200},
      {"If-None-Match", brTag, 200},
      {"If-Modified-Since", modified, 304},
      {"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT", 200},
      {"If-Modified-Since", "yesterday", 200},
  };
  for (const auto& [name, value, status] : cases) {
    SCOPED_TRACE(name + ": " + value);
    auto res = client_->Get("/pourly.wasm", {{name, value}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status);
    EXPECT_EQ(res->body.empty(), status == 304);
    EXPECT_EQ(res->get_header_value("ETag"), etag);
  }
}

TEST(WebCacheControlTest, OnlyHashedNamesAreKeptForAYear) {
  const std::string year = "public, max-age=31536000, immutable";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pourly.1a2b3c4d.wasm", year},
      {"assets/pourly.0123456789abcdef.data", year},
      {"pourly.1a2b3c4d.js.br", year},
      {"pourly.html", "no-cache"},
      {"sw.js", "no-cache"},
      {"pourly.1a2b3c4.wasm", "no-cache"},   // too short for a hash
      {"pourly.1A2B3C4D.wasm", "no-cache"},  // the build writes lower case
      {"pourly.1a2b3c4g.wasm", "no-cache"},
      {"1a2b3c4d.wasm", "no-cache"},  // the name itself, not a part of it
  };
  for (const auto& [file, want] : cases) EXPECT_EQ(WebCacheControl(file), want) << file;
}

TEST(WebRangeTest, ParsesOneRange) {
  using K = ByteRange::Kind;
  const std::vector<std::tuple<std::string, K, std::uint64_t, std::uint64_t>> cases = {
      {"bytes=2-4", K::Part, 2, 3},
      {"bytes=0-0", K::Part, 0, 1},
      {"bytes=7-", K::Part, 7, 3},
      {"bytes=-3", K::Part, 7, 3},
      {"bytes=-30", K::Part, 0, 10},
      {"bytes=8-100", K::Part, 8, 2},
      {"bytes=9-9", K::Part, 9, 1},
      {"bytes=10-", K::Unsatisfiable, 0, 0},
      {"bytes=-0", K::Unsatisfiable, 0, 0},
      {"bytes=4-2", K::Whole, 0, 0},
      {"bytes=0-1,4-5", K::Whole, 0, 0},
      {"items=1-2", K::Whole, 0, 0},
      {"bytes=x-2", K::Whole, 0, 0},
      {"bytes=1-x", K::Whole, 0, 0},
      {"", K::Whole, 0, 0},
  };
  for (const auto& [header, kind, first, length] : cases) {
    const ByteRange r = ParseRange(header, 10);
    EXPECT_EQ(r.kind, kind) << header;
    if (kind == K::Part) {
      EXPECT_EQ(r.first, first) << header;
      EXPECT_EQ(r.length, length) << header;
    }
  }
}

TEST_F(WebFilesTest, AnswersRangesWith206) {
  Write(web_ / "digits.data", "0123456789");
  auto part = client_->Get("/digits.data", {{"Range", "bytes=2-4"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, "234");
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 2-4/10");
  EXPECT_EQ(part->get_header_value("Accept-Ranges"), "bytes");
  auto tail = client_->Get("/digits.data",
                           {{"Range", "bytes=7-"}, {"If-Range", part->get_header_value("ETag")}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, "789");
  // A range of another version of the file would splice the two: the whole file instead.
  auto changed = client_->Get("/digits.data", {{"Range", "bytes=7-"}, {"If-Range", "\"old\""}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "0123456789");
  auto past = client_->Get("/digits.data", {{"Range", "bytes=10-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */10");
}

// A phone whose network stalls stops reading for a while: the download goes on where it was,
// however long the request time limit is short.
TEST_F(WebFilesTest, AStalledReaderStillGetsTheWholeFile) {
  limits_.requestTimeoutSeconds = 1;
  const std::string big = std::string(24 << 20, 'w') + "THE-END";
  Write(web_ / "big.data", big);
  RestartServer();
  testing::RawConnection reader(port_);
  ASSERT_TRUE(reader.Send("GET /big.data HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_NE(reader.ReadUntil("\r\n\r\n", std::chrono::seconds(5)).find(" 200 "), std::string::npos);
  // Longer than the request time: the server's send buffer is full meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const std::string& got = reader.ReadUntil("THE-END", std::chrono::seconds(60));
  EXPECT_TRUE(got.ends_with("THE-END")) << got.size() << " bytes";
}

TEST_F(ServerTest, WithoutAWebFolderNoPageIsServed) {
  auto res = client_->Get("/pourly.html");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
}

TEST(WebFlagTest, TakesAFolder) {
  EXPECT_EQ(ParseServerFlags({}).options.webDir, "");
  EXPECT_EQ(ParseServerFlags({"--web", "build-web"}).options.webDir, "build-web");
  EXPECT_EQ(ParseServerFlags({"--web=/srv/game"}).options.webDir, "/srv/game");
  EXPECT_THROW(ParseServerFlags({"--web"}), FlagError);
  EXPECT_THROW(ParseServerFlags({"--web="}), FlagError);
}

}  // namespace
}  // namespace pourly::server
