#pragma once
// A fresh backend client per test: its own HTTP client, class-wide state reset, a scripted
// device (version 1.0.3 on Android 11) and a loopback backend that records what it is asked
// and answers what the test sets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game_hooks.h"
#include "backend/api_manager.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"
#include "platform/net/http_client.h"
#include "settings/settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace pourly::testing {

class ScriptedBuildVersion : public BuildVersionClass {
 public:
  std::string GetStaticStringField(std::string_view name) const override {
    if (name == "RELEASE") return "11";
    if (name == "SDK") return "30";
    if (name == "CODENAME") return "REL";
    if (name == "INCREMENTAL" || name == "BASE_OS" || name == "SECURITY_PATCH") return "";
    throw std::invalid_argument("no text field " + std::string(name));
  }
  int GetStaticIntField(std::string_view name) const override {
    if (name == "SDK_INT") return 30;
    if (name == "PREVIEW_SDK_INT") return 0;
    throw std::invalid_argument("no int field " + std::string(name));
  }
};

// Answers the advertising-identifier request with what the test sets.
class ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(AdvertisingIdAnswer answer) : answer_(std::move(answer)) {}
  std::shared_ptr<const BuildVersionClass> OpenBuildVersion() override {
    return std::make_shared<ScriptedBuildVersion>();
  }
  std::shared_ptr<AudioService> OpenAudioService() override { return nullptr; }
  std::string VersionName() override { return "1.0.3"; }
  void RequestAdvertisingIdentifier(AdvertisingIdReply reply) override { reply(answer_); }

 private:
  AdvertisingIdAnswer answer_;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
};

// The three services on one loopback server. Paths without a set answer get 404.
class FakeBackend {
 public:
  FakeBackend() : server_({{"GET", "/.*", Handler()}, {"POST", "/.*", Handler()}}) {}

  void Answer(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body)};
  }
  // The same answer on every path.
  void AnswerEverything(int status, const std::string& body) {
    for (const char* p : {"/ipAddress", "/store-device-id", "/video_games/production/29",
                          "/video_games/topscore/29", "/video_games/score/save"})
      Answer(p, status, body);
  }
  std::vector<RecordedRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<RecordedRequest> requestsTo(const std::string& path) {
    std::vector<RecordedRequest> out;
    for (auto& r : requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  std::string baseUrl() const { return server_.url(""); }

 private:
  httplib::Server::Handler Handler() {
    return [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      requests_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type")});
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, "application/json");
    };
  }

  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> answers_;
  std::vector<RecordedRequest> requests_;
  LoopbackServer server_;
};

// A compact game-data document with two regular and one reward tag, slashes escaped.
inline const std::string kGameData =
    R"({"game":[{"id":29,"name":"Pourly","device":"android"}],"score":[],)"
    R"("tags_regular":[{"tag":"http:\/\/ads.test\/r1?ua={UA}"},{"tag":"http:\/\/ads.test\/r2"}],)"
    R"("tags_reward":[{"tag":"http:\/\/ads.test\/w1?cb={CB}"}]})";
inline const std::string kTopScores = R"([{"player":"Ann","score":42},{"player":"Bo","score":7}])";

class ApiManagerTest : public EngineTest {
 protected:
  ApiManagerTest() {
    // Before any typed AddComponent, which would register the type under its C++ name.
    RegisterGameTypes();
    HttpClient::SetCurrent(&client_);
    ClassWideState::ResetAll();
    UseDevice({"3f2b8c1e-0000-4000-8000-00000000abcd", true, ""});
  }
  ~ApiManagerTest() override {
    ClassWideState::ResetAll();
    HttpClient::SetCurrent(nullptr);
  }

  void UseDevice(AdvertisingIdAnswer answer) {
    engine().system<DeviceLayer>().SetDevice(std::make_unique<ScriptedDevice>(std::move(answer)));
  }
  void PointServicesAt(const std::string& base) {
    auto& s = engine().data<Settings>();
    s.BACKEND_BASE_URL = s.IP_LOOKUP_BASE_URL = s.DEVICE_REGISTRY_BASE_URL = base;
  }
  // Answers `path` from `backend`, or with status 0 sends every service to a port where nobody
  // listens. Starts a fresh log.
  void AnswerOrRefuse(FakeBackend& backend, const std::string& path, int status,
                      const std::string& body) {
    log_.clear();
    PointServicesAt(status == 0 ? closed_.url("") : backend.baseUrl());
    backend.Answer(path, status, body);
  }
  API_Manager* CreateClient(const std::string& name = "Backend") {
    return engine().CreateObject(name)->AddComponent<API_Manager>();
  }

  // Runs frames, with a short sleep between them, until the condition holds.
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  // Runs frames until every request has been answered and handled.
  bool FramesUntilQuiet() {
    return FramesUntil([&] { return client_.InFlight() == 0; });
  }

  std::vector<std::string> LinesStartingWith(const std::string& prefix,
                                             std::optional<LogLevel> level = {}) const {
    std::vector<std::string> out;
    for (auto& l : log_.lines())
      if (l.text.rfind(prefix, 0) == 0 && (!level || l.level == *level)) out.push_back(l.text);
    return out;
  }

  HttpClient client_;
  LogCapture log_;
  ClosedLoopbackPort closed_;
};

// What a listener saw: every raise, with or without a value.
template <class T>
struct Received {
  std::vector<std::shared_ptr<const T>> raises;
  std::shared_ptr<MyEvent> event = std::make_shared<MyEvent>();
  Received() {
    event->AddListener<T>([this](std::shared_ptr<const T> v) { raises.push_back(std::move(v)); });
  }
};

}  // namespace pourly::testing
