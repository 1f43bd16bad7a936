#pragma once
// What the program needs of this folder: its behaviour types and its fields of the headless
// summary.
#include "platform/core/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterMenuTypes();
// The menus' fields, at the end of the line: the scene shown at the end, the pause and the
// sound and music switches.
void AddMenuSummary(SummaryLine& line);

}  // namespace pourly
