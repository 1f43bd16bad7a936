#pragma once
// What the program needs of this folder: its fields of the headless summary and when a
// headless run may stop.
#include <optional>

#include "platform/core/summary.h"

namespace pourly {

void AddProgressSummary(SummaryLine& line);
// Frames still to run once the level has reached an end (a win or a loss), or none.
std::optional<int> LevelStopAfterFrames();
}  // namespace pourly
