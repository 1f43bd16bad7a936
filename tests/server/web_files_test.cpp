#include "server/web_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "server/server_flags.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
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
  EXPECT_EQ(WebContentType("pourly.js"), "text/javascript");
  EXPECT_EQ(WebContentType("pourly.data"), "application/octet-stream");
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
