#pragma once
// Runs the game without a window: fixed 1/60 s frames, input from a replay, and
// one JSON summary line at the end.
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/summary.h"
#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

struct HeadlessResult {
  int code = 0;       // 0 done, 2 bad input (replay, scene, assets)
  std::string error;  // one line, when code is not 0
  SummaryLine summary;
};

class Engine;
// Called after each frame with the engine and the number of frames run so far.
using FrameObserver = std::function<void(Engine&, size_t frame)>;

HeadlessResult RunHeadlessOnce(const HostOptions& options, const GameHooks& hooks,
                               const FrameObserver& afterFrame = {});

// Prints the summary line on `out` or the error on `err`; returns the exit code.
int RunHeadless(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err);

// Frames a headless run takes when --frames is not given.
constexpr int kDefaultHeadlessFrames = 1800;

}  // namespace pourly
