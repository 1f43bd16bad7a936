#include "leaderboard/check_score_eligibility.h"
#include "leaderboard/leaderboard_registration.h"
#include "leaderboard/panel_leaderboard.h"
#include "platform/core/engine.h"

namespace pourly {

// The leaderboard's part of the headless summary: names sent in this run and the rows the
// open leaderboard panel shows at the end (0 while it is closed).
void AddLeaderboardSummary(SummaryLine& line) {
  const CHeckScoreEligibility* kept = CHeckScoreEligibility::instance.get();
  line.Add("scores_submitted", kept ? kept->scoresSubmitted() : 0);
  int rows = 0;
  if (Engine::exists())
    for (const PanelLeaderboard* panel : Engine::current().FindObjectsOfType<PanelLeaderboard>())
      if (panel->isActiveAndEnabled()) rows += panel->rowCount();
  line.Add("leaderboard_rows", rows);
}

}  // namespace pourly
