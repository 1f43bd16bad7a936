#pragma once
// What the program needs of this folder: its behaviour types and its fields of the
// headless summary.

#include "platform/core/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLeaderboardTypes();
void AddLeaderboardSummary(SummaryLine& line);

}  // namespace pourly
