/*
 * Registers the four leaderboard behaviours, one call per class, with the name passed as text.
 * RegisterGameTypes reaches this through the declaration in game.h, after the backend types and
 * before the ads types.
 */
#include "game/game.h"
#include "leaderboard/check_score_eligibility.h"
#include "leaderboard/leaderboard_entry.h"
#include "leaderboard/name_entry_panel.h"
#include "leaderboard/panel_leaderboard.h"
#include "platform/core/type_registry.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLeaderboardTypes() {
  TypeRegistry::Register<CHeckScoreEligibility>("CHeckScoreEligibility");
  TypeRegistry::Register<PanelLeaderboard>("PanelLeaderboard");
  TypeRegistry::Register<LeaderboardEntry>("LeaderboardEntry");
  TypeRegistry::Register<NameEntryPanel>("NameEntryPanel");
}

}  // namespace pourly
