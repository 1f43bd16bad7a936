#pragma once
// The shipped launch scene (and level 1) against a scripted backend: the kept score-eligibility
// component with its name entry and leaderboard panel, as a player meets them, beside the kept
// ad controller, which logs each regular-ad request.
#include <algorithm>
#include <map>
#include <string>

#include "backend/api_manager_fixture.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/describe.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/event_system.h"
#include "settings/settings.h"

namespace pourly::testing {

// "a=1&b=x%20y" as {{"a", "1"}, {"b", "x y"}}.
inline std::map<std::string, std::string> FormFields(const std::string& body) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    size_t eq = pair.find('=');
    std::string value;
    std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size()) {
        value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        value += raw[i];
      }
    }
    out[pair.substr(0, eq)] = value;
    start = end + 1;
  }
  return out;
}

class LeaderboardTest : public ApiManagerTest {
 protected:
  LeaderboardTest() {
    EngineOptions options;  // the shipped assets
    options.build = TestBuild({"MainMenu", "LevelMenu", "1"});
    engine(options);
    UseDevice({"3f2b8c1e-0000-4000-8000-00000000abcd", true, ""});
    PointServicesAt(backend_.baseUrl());
    backend_.Answer("/video_games/topscore/29", 200, "[]");
    backend_.Answer("/video_games/score/save", 200, R"({"status":"saved"})");
    // Online, so the offline overlay covers neither the name entry nor the leaderboard.
    backend_.Answer("/probe", 200, "");
    engine().data<Settings>().CONNECTIVITY_PROBE_URL = backend_.baseUrl() + "/probe";
  }

  // The launch scene with its kept controllers, its start-up requests answered.
  void LoadMenu() {
    engine().LoadSceneNow("MainMenu");
    Frame();
    ASSERT_TRUE(FramesUntilQuiet());
    log_.clear();
  }

  CHeckScoreEligibility& kept() { return *CHeckScoreEligibility::instance; }
  GameObject* nameEntry() { return kept().EnterName.get(); }
  InputField* field() { return kept().nameinput.get(); }

  void Check(int progress) {
    PlayerPrefs::SetInt("mu", progress);
    kept().NowCheck();
    ASSERT_TRUE(FramesUntilQuiet());
  }
  // Typed and entered in one frame, as a fast player (or a pasted name) does.
  void TypeAndEnter(const std::string& text) {
    engine().input().text = text;
    engine().input().keys = {Key::Enter};
    Frame();
    ASSERT_TRUE(FramesUntilQuiet());
  }
  int Count(std::string_view line) const {
    auto t = log_.texts();
    return static_cast<int>(std::count(t.begin(), t.end(), line));
  }
  std::vector<std::map<std::string, std::string>> Uploads() {
    std::vector<std::map<std::string, std::string>> out;
    for (auto& r : backend_.requestsTo("/video_games/score/save"))
      out.push_back(FormFields(r.body));
    return out;
  }

  FakeBackend backend_;
};

}  // namespace pourly::testing
