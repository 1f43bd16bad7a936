#include "app/game_hooks.h"

#include "ads/ads_registration.h"
#include "app/game_services.h"
#include "app/level_editor.h"
#include "backend/backend_registration.h"
#include "leaderboard/leaderboard_registration.h"
#include "level/level_registration.h"
#include "menus/menus_registration.h"
#include "platform/core/engine.h"
#include "progress/progress_registration.h"
#include "services/services_registration.h"

namespace pourly {

void RegisterGameTypes() {
  RegisterLevelTypes();
  RegisterMenuTypes();
  RegisterBackendTypes();
  RegisterLeaderboardTypes();
  RegisterAdsTypes();
  RegisterServicesTypes();
}

void AddGameSystems(Engine& engine) {
  AddLeaderboardSystems(engine);
  AddAdsSystems(engine);
}

void AddGameSummary(SummaryLine& line) {
  AddLevelSummary(line);
  AddProgressSummary(line);
  AddAdsSummary(line);
  AddLeaderboardSummary(line);
  AddServicesSummary(line);
  AddMenuSummary(line);
  AddFeedbackSummary(line);
}

std::optional<int> GameStopAfterFrames() {
  // A run that ends in an ad waits for it, so the summary tells how the ad went.
  if (AdUnderWay()) return std::nullopt;
  return LevelStopAfterFrames();
}

std::vector<std::pair<std::string, double>> GameOverlayCounts() {
  // Without an engine there is nothing to search, and Engine::current() must not be reached.
  if (!Engine::exists()) return {};
  Engine& engine = Engine::current();
  // Adds both tags, so 120 falling drops and 30 in a glass give 150.
  const size_t drops = engine.FindGameObjectsWithTag("DynamicParticle").size() +
                       engine.FindGameObjectsWithTag("InGlassWater").size();
  return {{"particles", static_cast<double>(drops)}};
}

GameHooks PourlyGameHooks(const AppOptions& app) {
  GameHooks hooks;
  hooks.name = kProgramName;
  hooks.title = kWindowTitle;
  hooks.registerTypes = RegisterGameTypes;
  hooks.addSystems = AddGameSystems;
  hooks.addSummary = AddGameSummary;
  hooks.stopAfterFrames = GameStopAfterFrames;
  // The host hands in its options as a run sets them (a level check's store, say); the
  // program's own come from the command line.
  hooks.startServices = [app](const HostOptions& host, Engine& engine) {
    AppOptions options = app;
    static_cast<HostOptions&>(options) = host;
    auto services = std::unique_ptr<RunServices>(StartServicesForGame(options, engine));
    if (!options.edit.empty()) engine.Add<LevelEditor>().Open(options.edit, options.assets);
    return services;
  };
  hooks.overlayCounts = GameOverlayCounts;
  return hooks;
}

}  // namespace pourly
