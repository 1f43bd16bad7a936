#pragma once
// What the command line asks of a host; a program adds flags of its own (flags.h).
#include <filesystem>
#include <optional>
#include <string>

namespace pourly {

struct HostOptions {
  bool headless = false;
  std::string scene;  // empty: the build's first scene
  // A scene other than the first is loaded after the first one's objects were built (and those
  // it keeps across loads stayed), as in play; level checks turn it off so a level's run
  // depends on nothing but the level and its replay.
  bool launchSceneFirst = true;
  std::optional<std::filesystem::path> replay;
  std::optional<int> frames;  // frames after the replay
  std::optional<std::filesystem::path> dataDir;
  bool inMemoryStore = false;  // level checks: leave the player's progress alone
  std::filesystem::path assets = POURLY_ASSETS_DIR;
  std::optional<std::filesystem::path> record;      // window: write pointer input as a replay
  std::optional<std::filesystem::path> screenshot;  // window: PNG of the last frame, then exit
  int width = 540;                                  // window size
  int height = 960;
  uint32_t seed = 5489;
  bool seedGiven = false;
  std::optional<int> volume;  // media volume 0..15 for this run; none: the stored one
  // Caps every request's time limit; none: the defaults.
  std::optional<int> httpTimeoutMs;
  // Headless: each frame waits for the requests in flight.
  bool waitNetwork = false;
  // Who keeps fast bodies from passing through things: "swept" (the engine's sweep, the
  // default) or "box2d" (Box2D's own pass); empty: the default.
  std::string continuous;
};

}  // namespace pourly
