#pragma once
// What the program needs of this folder: its behaviour types and its fields of the headless
// summary.
#include "platform/core/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLevelTypes();
void AddLevelSummary(SummaryLine& line);
// The drops the level's (first) glass still needs, as its counter shows them, at the end of
// the line; null without a counter.
void AddFeedbackSummary(SummaryLine& line);
}  // namespace pourly
