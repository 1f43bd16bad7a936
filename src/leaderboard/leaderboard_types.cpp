#include "leaderboard/leaderboard_registration.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterLeaderboardTypes() {
  TypeRegistry::Register<CHeckScoreEligibility>("CHeckScoreEligibility");
}

}  // namespace pourly
