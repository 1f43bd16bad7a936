#pragma once
// What a host needs of the game, handed in by the program so that the engine
// never depends on game code: its types, its summary fields, and when a
// headless run may stop early.
#include <functional>
#include <optional>

#include "platform/host/summary.h"

namespace pourly {

struct GameHooks {
  std::function<void()> registerTypes;
  std::function<void(SummaryLine&)> addSummary;
  // Frames still to run once the game has reached an end, or none.
  std::function<std::optional<int>()> stopAfterFrames;
};

}  // namespace pourly
