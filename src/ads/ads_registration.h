#pragma once
// What the program needs of this folder: its behaviour types, its subsystems, its fields of
// the headless summary, and whether an ad is on its way.

#include "platform/core/engine.h"
#include "platform/core/summary.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterAdsTypes();
// Adds this folder's subsystems to a new engine.
void AddAdsSystems(Engine& engine);
void AddAdsSummary(SummaryLine& line);
// An ad request or an ad is on its way: a headless run waits for it before it stops.
bool AdUnderWay();

}  // namespace pourly
