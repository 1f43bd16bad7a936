#pragma once
// A BackendServer on a free loopback port with its own database file, and a
// client talking to it over real HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "server/backend_server.h"
#include "server/database.h"

namespace pourly::server {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() /
           ("pourly-server-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    dbPath_ = (dir_ / "backend.db").string();
    StartServer();
  }

  void TearDown() override {
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void StartServer() {
    BackendServer::Options options;
    options.port = 0;
    options.dbPath = dbPath_;
    options.ads = adsMode_;
    options.adsDir = adsDir_;
    options.uploadLimit = uploadLimit_;
    options.webDir = webDir_;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    server_ = std::make_unique<BackendServer>(options);
    port_ = server_->Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  void RestartServer() {
    client_.reset();
    server_.reset();
    StartServer();
  }

  httplib::Result PostForm(const std::string& path, const std::string& body) {
    return client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
  }

  std::vector<std::string> LogLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  std::filesystem::path dir_;
  std::string dbPath_;
  std::unique_ptr<BackendServer> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
  AdsMode adsMode_ = AdsMode::Normal;  // for the next StartServer
  std::string adsDir_;
  std::string webDir_;  // for the next StartServer
  // Unlimited, so that tests can upload as often as they need; the limit has
  // tests of its own.
  UploadRateLimit::Settings uploadLimit_{0, 1};
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace pourly::server
