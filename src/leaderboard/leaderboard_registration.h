#pragma once
// What the program needs of this folder: its behaviour types, its subsystems and its fields
// of the headless summary.

#include "platform/core/engine.h"
#include "platform/core/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLeaderboardTypes();
// Adds this folder's subsystems to a new engine.
void AddLeaderboardSystems(Engine& engine);
void AddLeaderboardSummary(SummaryLine& line);

}  // namespace pourly
