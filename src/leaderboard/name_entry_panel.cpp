/*
 * Forwards a scene panel's submit operation to the kept score-eligibility instance, looked up at
 * each call because scenes come and go; without one, nothing is submitted.
 */
#include "leaderboard/name_entry_panel.h"

#include "leaderboard/check_score_eligibility.h"
#include "platform/core/describe.h"
#include "platform/core/missing_component.h"

namespace pourly {

void NameEntryPanel::Describe(Describer<NameEntryPanel>& d) {
  d.op("UploadScore", &NameEntryPanel::UploadScore);
}

void NameEntryPanel::UploadScore() {
  if (CHeckScoreEligibility* kept = CHeckScoreEligibility::instance.get())
    kept->UploadScore();
  else
    ReportMissingOnce("CHeckScoreEligibility.UploadScore", "no score-eligibility component");
}

}  // namespace pourly
