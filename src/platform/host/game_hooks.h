#pragma once
// What a host needs of the game, handed in by the program so that the engine
// never depends on game code: its types, its summary fields, when a headless
// run may stop early, the services a run keeps, and the counts the window's
// frame overlay shows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/summary.h"
#include "platform/host/host_options.h"

namespace pourly {

// What a run keeps besides its engine (the HTTP client, a server of its own...). It is
// made after the engine and its store, and destroyed after the engine.
class RunServices {
 public:
  virtual ~RunServices() = default;
};

struct GameHooks {
  // The program's name: the start of the hosts' error lines ("name: ..."), the folder of its data
  // (DefaultDataDir) and its store's file ("name.db"); and the window's title.
  std::string name = "game";
  std::string title = "Game";
  std::function<void()> registerTypes;
  // Adds the game's subsystems to each new engine, after the engine's own.
  std::function<void(Engine&)> addSystems;
  std::function<void(SummaryLine&)> addSummary;
  // Frames still to run once the game has reached an end, or none.
  std::function<std::optional<int>()> stopAfterFrames;
  // Sets up the engine's services for a run; throws with a one-line reason.
  std::function<std::unique_ptr<RunServices>(const HostOptions&, Engine&)> startServices;
  // Named counts for the window's frame overlay (F3), read only while it shows.
  std::function<std::vector<std::pair<std::string, double>>()> overlayCounts;
};

}  // namespace pourly
