// The road a player takes, through the real program on the embedded backend: the main menu,
// the level select (its own button: Play goes straight to the next level), level 1 won, then
// the regular ad played to its end with the game frozen once the backend serves one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "server/database.h"
#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

// Gives the data folder a device that has already won `earlierWins` times, as the embedded
// backend counts them for its regular-ad cap.
void DeviceWithEarlierWins(const TempDir& data, int earlierWins) {
  std::ofstream(data.path() / "advertising_id") << "38400000-8cf0-11bd-b23e-10b96e40000d\n";
  server::Database backend((data.path() / "backend.db").string());
  for (int i = 0; i < earlierWins; ++i)
    backend.TakeRegularAd("id:38400000-8cf0-11bd-b23e-10b96e40000d", {});
}

// The embedded backend holds the regular ad back for a device's first wins; a device past
// them (its counts are in the data folder's backend) hears the ad after its win.
TEST(MenuFlowTest, AWinFromTheMenuPlaysTheRegularAdToItsEndOnceTheBackendServesOne) {
  const std::string replay = std::string(POURLY_FIXTURES_DIR) + "/replays/menu_to_level1.json";
  for (const int earlierWins : {0, server::AdCap{}.freeRequests}) {
    TempDir data;
    DeviceWithEarlierWins(data, earlierWins);
    const std::string out =
        testing::RunPourly("--headless --replay " + replay + " --data-dir " + data.path().string())
            .out;
    ASSERT_FALSE(out.empty());
    const auto summary = nlohmann::json::parse(out);
    EXPECT_EQ(summary["scene"], "1");
    EXPECT_EQ(summary["result"], "won");
    const int ads = earlierWins > 0 ? 1 : 0;
    EXPECT_EQ(summary["ads_started"], ads) << out;
    EXPECT_EQ(summary["ads_completed"], ads) << out;
    // A request that ends without an ad counts as failed in the summary.
    EXPECT_EQ(summary["ads_failed"], 1 - ads) << out;
  }
}

// Replays of the menus on a 1080x1920 screen: taps by reference position, keys by name.
class MenuReplay {
 public:
  MenuReplay& Idle(int frames) {
    // An empty object is a frame without input.
    for (int i = 0; i < frames; ++i) frames_.push_back(nlohmann::json::object());
    return *this;
  }
  MenuReplay& Key(const char* key) {
    frames_.push_back({{"keys", {key}}});
    // The idle frames give the screen time to react before the next input; a key takes four frames
    // in all.
    return Idle(3);
  }
  // A tap on the UI element at reference position (x, y): origin at the centre, y up.
  MenuReplay& Tap(float x, float y) {
    // Replay positions are pixels from the top left with y down, hence the flip: Tap(0, -180)
    // presses at (540, 1140). With the release and the idle frames a tap takes seven frames.
    frames_.push_back({{"pressed", true}, {"held", true}, {"x", 540 + x}, {"y", 960 - y}});
    frames_.push_back({{"released", true}});
    return Idle(5);
  }
  std::string Write(const TempDir& dir, const std::string& name) const {
    const std::string path = (dir.path() / (name + ".json")).string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path) << nlohmann::json{{"screen", {{"width", 1080}, {"height", 1920}}},
                                          {"frames", frames_}};
    return path;
  }

 private:
  nlohmann::json frames_ = nlohmann::json::array();
};

nlohmann::json Summary(const std::string& args) {
  const std::string out = testing::RunPourly("--headless " + args).out;
  // No output becomes a null value, which callers tell from a real summary with is_object().
  return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
}

// The pause panel's switches and its way to the level select, by reference position.
constexpr float kSoundY = -180, kMusicY = -320, kLevelsY = -40;
constexpr float kPlayY = -260;

TEST(MenuFlowTest, EscapeGoesBackOneScreen) {
  struct Case {
    const char* name;
    const char* scene;  // "" starts at the launch scene
    MenuReplay replay;
    const char* shown;  // the scene active at the end
    bool paused;
  } cases[] = {
      {"level: the pause panel", "1", MenuReplay().Idle(2).Key("Escape"), "1", true},
      {"pause panel: back to the level", "1", MenuReplay().Idle(2).Key("Escape").Key("Escape"), "1",
       false},
      {"pause panel: the level select", "1", MenuReplay().Idle(2).Key("Escape").Tap(0, kLevelsY),
       "LevelMenu", false},
      {"level select: the main menu", "LevelMenu", MenuReplay().Idle(2).Key("Escape"), "MainMenu",
       false},
      {"closing screen: the main menu", "Closing", MenuReplay().Idle(2).Key("Escape"), "MainMenu",
       false},
      {"main menu: Play, then Escape pauses the first level", "",
       MenuReplay().Idle(5).Tap(0, kPlayY).Idle(5).Key("Escape"), "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so no case starts from what another saved.
    TempDir data;
    const std::string replay = c.replay.Write(data, "replay");
    // An empty scene leaves the option out altogether, and the program starts as it does for a
    // player.
    const std::string scene = *c.scene ? std::string(" --scene ") + c.scene : "";
    // The frame count doesn't cut the replay short: the last case is 5 + 7 + 5 + 4 = 21 frames
    // long and needs its Escape on the 18th.
    const auto summary =
        Summary("--replay " + replay + scene + " --frames 5 --data-dir " + data.path().string());
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["active_scene"], c.shown) << summary.dump();
    // The pause panel leaves the level as the active scene, so the first two cases differ only in
    // this flag.
    EXPECT_EQ(summary["paused"], c.paused);
  }
}

TEST(MenuFlowTest, EscapeOnTheMainMenuLeavesTheGame) {
  TempDir data;
  const std::string replay = MenuReplay().Idle(3).Key("Escape").Write(data, "replay");
  const auto summary = Summary("--replay " + replay + " --data-dir " + data.path().string());
  ASSERT_TRUE(summary.is_object());
  // Three idle frames and the key's own make four; the three idle frames that Key adds are not
  // played.
  EXPECT_EQ(summary["frames"], 4) << "the run ends with the frame of the key";
}

TEST(MenuFlowTest, TheSoundAndMusicSwitchesAreKeptForTheNextRun) {
  TempDir data;
  const std::string dir = " --data-dir " + data.path().string();
  // Escape has to come first: the switches are on the pause panel.
  const std::string off =
      MenuReplay().Idle(2).Key("Escape").Tap(0, kSoundY).Tap(0, kMusicY).Write(data, "off");
  auto first = Summary("--scene 1 --replay " + off + " --frames 2" + dir);
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["sound"], false);
  EXPECT_EQ(first["music"], false);
  auto again = Summary("--frames 2" + dir);  // the next run, from the main menu
  EXPECT_EQ(again["sound"], false);
  EXPECT_EQ(again["music"], false);

  // The taps toggle, so one more on the sound switch turns it back on. Using another level shows
  // the switches belong to the player and not to a level.
  const std::string soundOn = MenuReplay().Idle(2).Key("Escape").Tap(0, kSoundY).Write(data, "on");
  Summary("--scene 2 --replay " + soundOn + " --frames 2" + dir);
  auto third = Summary("--frames 2" + dir);
  EXPECT_EQ(third["sound"], true);
  EXPECT_EQ(third["music"], false) << "one switch at a time";

  TempDir fresh;
  // Sound is on in an empty directory, so the earlier false came from the tap.
  EXPECT_EQ(Summary("--frames 2 --data-dir " + fresh.path().string())["sound"], true);
}

TEST(MenuFlowTest, PlayGoesToTheNextLevelNotYetWon) {
  TempDir data;
  const std::string dir = " --data-dir " + data.path().string();
  const std::string play = MenuReplay().Idle(5).Tap(0, kPlayY).Write(data, "play");
  EXPECT_EQ(Summary("--replay " + play + " --frames 3" + dir)["active_scene"], "1");
  const std::string solution = std::string(POURLY_ASSETS_DIR) + "/solutions/1.json";
  // This run saves the win in the shared directory. Without it the next check would mean nothing,
  // hence the assert.
  ASSERT_EQ(Summary("--scene 1 --replay " + solution + dir)["result"], "won");
  EXPECT_EQ(Summary("--replay " + play + " --frames 3" + dir)["active_scene"], "2");
}

// A lost level's retry panel stays with the level: Home on it leads to a main menu whose Play
// takes the press.
TEST(MenuFlowTest, HomeFromALostLevelLeavesAMenuThatTakesPresses) {
  TempDir data;
  const std::string dir = " --data-dir " + data.path().string();
  constexpr float kRetryHomeX = 120, kRetryHomeY = -60;
  MenuReplay lost;
  lost.Idle(5).Tap(0, kPlayY).Idle(28).Tap(-240, -740).Idle(650);
  const auto atLoss = Summary("--replay " + lost.Write(data, "lost") + " --frames 1" + dir);
  ASSERT_EQ(atLoss["result"], "lost") << atLoss.dump();

  lost.Tap(kRetryHomeX, kRetryHomeY).Idle(60);
  const auto home = Summary("--replay " + lost.Write(data, "home") + " --frames 1" + dir);
  ASSERT_EQ(home["active_scene"], "MainMenu") << home.dump();

  lost.Tap(0, kPlayY);
  const auto play = Summary("--replay " + lost.Write(data, "play") + " --frames 5" + dir);
  EXPECT_EQ(play["active_scene"], "1") << play.dump();
}

// A run started on a level has what the launch scene keeps across loads, as in play: the SDKs
// start, and a win plays its regular ad to its end.
TEST(MenuFlowTest, ARunStartedOnALevelHasTheLaunchScenesKeptObjects) {
  TempDir data;
  DeviceWithEarlierWins(data, server::AdCap{}.freeRequests);
  const std::string solution = std::string(POURLY_ASSETS_DIR) + "/solutions/1.json";
  const auto summary =
      Summary("--scene 1 --replay " + solution + " --data-dir " + data.path().string());
  ASSERT_TRUE(summary.is_object());
  EXPECT_EQ(summary["active_scene"], "1");
  EXPECT_EQ(summary["result"], "won");
  EXPECT_EQ(summary["app_activations"], 1) << summary.dump();
  EXPECT_EQ(summary["ads_started"], 1) << summary.dump();
  EXPECT_EQ(summary["ads_completed"], 1) << summary.dump();
}

TEST(MenuFlowTest, TheCounterShowsTheDropsTheGlassStillNeeds) {
  TempDir data;
  const std::string dir = " --data-dir " + data.path().string();
  EXPECT_EQ(Summary("--scene 1 --frames 3" + dir)["drops_needed"], 71);
  const std::string solution = std::string(POURLY_ASSETS_DIR) + "/solutions/1.json";
  // 0 stands for no --frames option at all.
  for (int frames : {0, 120, 200}) {
    SCOPED_TRACE(frames);
    const std::string limit = frames ? " --frames " + std::to_string(frames) : "";
    const auto summary = Summary("--scene 1 --replay " + solution + limit + dir);
    const int counted = summary["counted"];
    // The need stops at zero when extra drops land: 30 counted leaves 41, 80 counted leaves 0.
    EXPECT_EQ(summary["drops_needed"], std::max(0, 71 - counted)) << summary.dump();
  }
  EXPECT_TRUE(Summary("--scene MainMenu --frames 2" + dir)["drops_needed"].is_null());
}

}  // namespace
}  // namespace pourly
