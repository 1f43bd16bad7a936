/*
 * Adds all four fields with or without an engine; without one they read as an empty scene, not
 * paused, and both switches on, without asking the settings.
 */
#include "menus/menus_registration.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "progress/game_settings.h"

namespace pourly {

void AddMenuSummary(SummaryLine& line) {
  const bool running = Engine::exists();
  line.Add("active_scene", running ? Engine::current().activeSceneName() : std::string());
  line.Add("paused", running && Time::paused());
  line.Add("sound", !running || GameSettings::soundOn());
  line.Add("music", !running || GameSettings::musicOn());
}

}  // namespace pourly
