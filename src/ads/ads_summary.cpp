/*
 * Keeps the ad counters with the current engine and reports them, or whether an ad is pending,
 * even when no engine exists.
 */
#include "ads/ad_activity.h"
#include "ads/ads_registration.h"

namespace pourly {

AdActivity& AdActivity::Current() {
  return Engine::current().data<AdActivity>();
}

void AddAdsSummary(SummaryLine& line) {
  AdActivity* ads = Engine::exists() ? Engine::current().findData<AdActivity>() : nullptr;
  AdActivity none;
  // Falls back to a fresh object, so the four fields are written in either case.
  if (!ads) ads = &none;
  line.Add("ads_started", ads->started());
  line.Add("ads_completed", ads->completed());
  line.Add("ads_failed", ads->failed());
  line.Add("hints_shown", ads->hintsShown());
}

bool AdUnderWay() {
  if (!Engine::exists()) return false;
  const AdActivity* ads = Engine::current().findData<AdActivity>();
  return ads && ads->underWay();
}

}  // namespace pourly
