#pragma once
// Runs the game without a window: fixed 1/60 s frames, input from a replay, and
// one JSON summary line on `out` at the end.
#include <ostream>

#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

// Exit codes: 0 done, 2 bad input (replay, scene, assets).
int RunHeadless(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err);

// Frames a headless run takes when --frames is not given.
constexpr int kDefaultHeadlessFrames = 1800;

}  // namespace pourly
