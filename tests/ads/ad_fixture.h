#pragma once
// The ad tests' world: the level controller's test level, the game's ad templates and a
// backend client, all talking to one loopback server that serves the game data, VAST documents
// and MP3 files the test sets. The device has a media volume of 16 levels (10 at the start).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_activity.h"
#include "ads/audio_ad_player.h"
#include "ads/os_audio_manager.h"
#include "ads/setup_for_merging_ap.h"
#include "ads/sfmap_ref.h"
#include "backend/api_manager_fixture.h"
#include "kit/level_scenes.h"
#include "level/game_manager.h"
#include "platform/core/class_wide.h"
#include "platform/core/time.h"

namespace pourly::testing {

class LevelsAudioService : public AudioService {
 public:
  int level = 10;
  int StreamMusic() const override { return 3; }
  int GetStreamVolume(int) const override { return level; }
  int GetStreamMaxVolume(int) const override { return 15; }
  void SetStreamVolume(int, int index, int) override { level = index; }
};

// The scripted device of the backend tests, with a media volume (or none).
class AdDevice : public ScriptedDevice {
 public:
  AdDevice(std::shared_ptr<AudioService> audio)
      : ScriptedDevice({"3f2b8c1e-0000-4000-8000-00000000abcd", true, ""}),
        audio_(std::move(audio)) {}
  std::shared_ptr<AudioService> OpenAudioService() override { return audio_; }

 private:
  std::shared_ptr<AudioService> audio_;
};

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(POURLY_FIXTURES_DIR) / "ads" / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A VAST 3.0 InLine document as ad servers write them: an XML declaration, tracking URLs in
// CDATA sections and one audio MediaFile.
inline std::string VastWith(const std::string& mediaUrl) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<VAST version=\"3.0\"><Ad id=\"1\"><InLine><AdSystem>Pourly</AdSystem>"
         "<AdTitle>Short</AdTitle>"
         "<Impression><![CDATA[http://ads.test/impression?id=1]]></Impression>"
         "<Creatives><Creative><Linear><Duration>00:00:03</Duration>"
         "<TrackingEvents><Tracking event=\"start\"><![CDATA[http://ads.test/start]]></Tracking>"
         "</TrackingEvents><MediaFiles>"
         "<MediaFile delivery=\"progressive\" type=\"audio/mpeg\" bitrate=\"64\">"
         "<![CDATA[" +
         mediaUrl +
         "]]></MediaFile></MediaFiles></Linear></Creative></Creatives>"
         "</InLine></Ad></VAST>";
}

class AdServer {
 public:
  AdServer()
      : server_({{"GET", "/video_games/production/29", Fixed(&gameData_)},
                 {"GET", "/video_games/topscore/29", Text("[]")},
                 {"GET", "/ipAddress", Text(R"({"ip":"203.0.113.7"})")},
                 {"POST", "/store-device-id", Text(R"({"ip":"203.0.113.7"})")},
                 {"GET", "/vast/(.+)", Served(&vast_, "text/xml")},
                 {"GET", "/media/(.+)", Served(&media_, "audio/mpeg")}}) {}
  ~AdServer() {
    {
      std::lock_guard lock(mutex_);
      held_.clear();
    }
    released_.notify_all();
  }

  // Requests for the VAST document or media file `name` wait, once they have arrived, until
  // Release(name): a download stays under way for as long as a test needs it to.
  void Hold(const std::string& name) {
    std::lock_guard lock(mutex_);
    held_.insert(name);
  }
  void Release(const std::string& name) {
    {
      std::lock_guard lock(mutex_);
      held_.erase(name);
    }
    released_.notify_all();
  }

  // The game data with these tag URLs (slashes escaped, as the backend writes them).
  void Tags(const std::vector<std::string>& regular, const std::vector<std::string>& reward) {
    auto list = [](const std::vector<std::string>& tags) {
      std::string out;
      for (const auto& t : tags) {
        std::string escaped;
        for (char c : t) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
        out += (out.empty() ? "" : ",") + std::string("{\"tag\":\"") + escaped + "\"}";
      }
      return out;
    };
    std::lock_guard lock(mutex_);
    gameData_ = {200, R"({"game":[{"id":29,"name":"Pourly","device":"android"}],"score":[],)"
                      R"("tags_regular":[)" +
                          list(regular) + R"(],"tags_reward":[)" + list(reward) + "]}"};
  }
  void GameData(int status, std::string body) {
    std::lock_guard lock(mutex_);
    gameData_ = {status, std::move(body)};
  }
  void Vast(const std::string& name, int status, std::string body) {
    std::lock_guard lock(mutex_);
    vast_[name] = {status, std::move(body)};
  }
  void Media(const std::string& name, int status, std::string bytes) {
    std::lock_guard lock(mutex_);
    media_[name] = {status, std::move(bytes)};
  }

  std::string url(const std::string& path) const { return server_.url(path); }
  // Request targets (path and query, as sent) that began with `prefix`.
  std::vector<std::string> targets(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& t : targets_)
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }

 private:
  using Answer = std::pair<int, std::string>;
  httplib::Server::Handler Fixed(Answer* answer) {
    return [this, answer](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      res.status = answer->first;
      res.set_content(answer->second, "application/json");
    };
  }
  httplib::Server::Handler Text(std::string body) {
    return [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    };
  }
  httplib::Server::Handler Served(std::map<std::string, Answer>* answers, std::string type) {
    return [this, answers, type](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      targets_.push_back(req.target);
      const std::string name = req.matches[1].str();
      released_.wait(lock, [&] { return held_.count(name) == 0; });
      auto it = answers->find(name);
      if (it == answers->end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, type);
    };
  }

  std::mutex mutex_;
  std::condition_variable released_;
  std::set<std::string> held_;
  Answer gameData_{404, ""};
  std::map<std::string, Answer> vast_;
  std::map<std::string, Answer> media_;
  std::vector<std::string> targets_;
  LoopbackServer server_;
};

class AdTest : public EngineTest {
 protected:
  AdTest() {
    RegisterGameTypes();
    HttpClient::SetCurrent(&client_);
    ResetClassWide();
    audio_ = std::make_shared<LevelsAudioService>();
  }
  ~AdTest() override {
    ResetClassWide();
    Time::SetTimeScale(1);
    HttpClient::SetCurrent(nullptr);
  }
  static void ResetClassWide() { ClassWideState::ResetAll(); }

  // The level, then `adScene` (the backend client, the controller and the player); one frame.
  void Load(const std::string& adScene = "ads.json") {
    EngineOptions options;
    options.build = BuildConfig::Load(options.assets / "build.json");
    engine(std::move(options));
    engine().system<DeviceLayer>().SetDevice(std::make_unique<AdDevice>(audio_));
    auto& s = engine().data<Settings>();
    s.BACKEND_BASE_URL = s.IP_LOOKUP_BASE_URL = s.DEVICE_REGISTRY_BASE_URL = server_.url("");
    const auto here = std::filesystem::path(__FILE__).parent_path();
    kit::Load(engine(), kit::ControllerLevel(), "the controller's level");
    engine().LoadObjects(here / "fixtures" / adScene);
    Frame();
    // The start-up requests are answered before any ad is asked for.
    ASSERT_TRUE(FramesUntil([&] { return client_.InFlight() == 0; }));
  }

  // Frames with a short real pause between them (the server answers in real time) until the
  // condition holds; the game's clock moves `dt` a frame whatever the pause.
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 20000,
                   double dt = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Frame(dt);
      if (client_.InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return condition();
  }
  bool AdIdle() { return !AdActivity::Current().underWay(); }

  // Serves `mp3` (a fixture file) as /media/<mp3> and a VAST document naming it as /vast/<vast>.
  std::string ServeAd(const std::string& vast, const std::string& mp3) {
    server_.Media(mp3, 200, ReadFixture(mp3));
    server_.Vast(vast, 200, VastWith(server_.url("/media/" + mp3)));
    return server_.url("/vast/" + vast);
  }

  AudioAdPlayer& player() { return *AudioAdPlayer::instance; }
  SetupForMergingAP& flow() { return *SetupForMergingAP::instance; }
  GameObject& Object(const std::string& path) {
    GameObject* go = nullptr;
    for (GameObject* root : engine().rootObjects())
      if (path.rfind("/" + root->name(), 0) == 0) go = root;
    EXPECT_TRUE(go) << path;
    std::string rest = path.substr(go->name().size() + 1);
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '/')) {
      if (part.empty()) continue;
      GameObject* next = nullptr;
      for (Transform* child : go->transform().children())
        if (child->gameObject().name() == part) next = &child->gameObject();
      EXPECT_TRUE(next) << path;
      go = next;
    }
    return *go;
  }
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  bool HintsShown() {
    GameManager* gm = FindObjectOfType<GameManager>();
    for (auto& h : gm->Hint)
      if (!h->activeSelf()) return false;
    return !gm->Hint.empty();
  }
  int Lines(const std::string& prefix) const {
    int n = 0;
    for (auto& t : log_.texts()) n += t.rfind(prefix, 0) == 0;
    return n;
  }

  HttpClient client_;
  LogCapture log_;
  AdServer server_;
  std::shared_ptr<LevelsAudioService> audio_;
};

}  // namespace pourly::testing
