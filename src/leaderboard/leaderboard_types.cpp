#include "game/game.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/type_registry.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLeaderboardTypes() {
  TypeRegistry::Register<CHeckScoreEligibility>("CHeckScoreEligibility");
}

}  // namespace pourly
