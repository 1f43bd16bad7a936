#pragma once
// What the program needs of this folder: its behaviour types and its fields of the headless
// summary.
#include <optional>

#include "platform/host/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterProgressTypes();
void AddProgressSummary(SummaryLine& line);
// The menus' fields, at the end of the line: the scene shown at the end, the pause and the
// sound and music switches.
void AddMenuSummary(SummaryLine& line);
// Frames still to run once the level has reached an end (a win or a loss), or none.
std::optional<int> LevelStopAfterFrames();
}  // namespace pourly
