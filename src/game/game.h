#pragma once
// What the pourly program needs of the game: its component types, its fields in
// the headless summary, and when a headless run may stop early.
#include <optional>

#include "platform/host/summary.h"

namespace pourly {

void RegisterGameTypes();
void AddGameSummary(SummaryLine& line);
// Frames still to run once the game has reached an end (a win or a loss), or none.
std::optional<int> GameStopAfterFrames();

// One per game folder, each in its own *_types.cpp / *_summary.cpp.
void RegisterLevelTypes();
void RegisterProgressTypes();
void RegisterBackendTypes();
void RegisterLeaderboardTypes();
void RegisterAdsTypes();
void RegisterServicesTypes();
void AddLevelSummary(SummaryLine& line);
void AddProgressSummary(SummaryLine& line);
void AddServicesSummary(SummaryLine& line);

}  // namespace pourly
