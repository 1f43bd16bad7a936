/*
 * Passes type registration and summary building on to the per-folder functions; the summary parts
 * run level, progress, services.
 */
#include "game/game.h"

namespace pourly {

void RegisterGameTypes() {
  RegisterLevelTypes();
  RegisterProgressTypes();
  RegisterBackendTypes();
  RegisterLeaderboardTypes();
  RegisterAdsTypes();
  RegisterServicesTypes();
}

void AddGameSummary(SummaryLine& line) {
  AddLevelSummary(line);
  AddProgressSummary(line);
  AddServicesSummary(line);
}

}  // namespace pourly
