#pragma once
// What every engine of a run starts with: the engine's component types and its subsystems,
// each at its place in the frame (platform/core/frame_ranks.h). Whoever makes an engine (the
// session, the tests' fixture, a benchmark) sets it up here before loading anything.
#include "platform/core/engine.h"

namespace pourly {

void SetUpEngine(Engine& engine);

}  // namespace pourly
