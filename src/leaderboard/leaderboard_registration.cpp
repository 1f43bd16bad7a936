/*
 * Enters the four leaderboard behaviours in the type registry, each under a text name equal to its
 * class name; a changed string changes the name the type is registered under.
 */
#include "leaderboard/leaderboard_registration.h"

#include "leaderboard/check_score_eligibility.h"
#include "leaderboard/leaderboard_entry.h"
#include "leaderboard/name_entry_panel.h"
#include "leaderboard/panel_leaderboard.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterLeaderboardTypes() {
  TypeRegistry::Register<CHeckScoreEligibility>("CHeckScoreEligibility");
  TypeRegistry::Register<PanelLeaderboard>("PanelLeaderboard");
  TypeRegistry::Register<LeaderboardEntry>("LeaderboardEntry");
  TypeRegistry::Register<NameEntryPanel>("NameEntryPanel");
}

}  // namespace pourly
