/*
 * Fills the headless summary from the engine's state and tells how many frames a run has left
 * after a level's end. The two summary functions add their fields even with no engine, using
 * defaults, so the line has the same fields either way.
 */
#include "platform/core/time.h"
#include "progress/game_settings.h"
#include "progress/level_outcome.h"
#include "progress/progress_registration.h"

namespace pourly {

void AddProgressSummary(SummaryLine& line) {
  const LevelOutcome* outcome =
      Engine::exists() ? Engine::current().findSystem<LevelOutcome>() : nullptr;
  // A fresh record fills in for an absent one: "running", 0 stars, 0 counted.
  LevelOutcome none;
  if (!outcome) outcome = &none;
  line.Add("result", outcome->resultName());
  line.Add("stars", outcome->stars());
  line.Add("counted", outcome->counted());
}

void AddMenuSummary(SummaryLine& line) {
  const bool running = Engine::exists();
  line.Add("active_scene", running ? Engine::current().activeSceneName() : std::string());
  line.Add("paused", running && Time::paused());
  // With no engine both switches are given as on, their default, and the store is not read.
  line.Add("sound", !running || GameSettings::soundOn());
  line.Add("music", !running || GameSettings::musicOn());
}

std::optional<int> LevelStopAfterFrames() {
  if (!Engine::exists()) return std::nullopt;
  const LevelOutcome* outcome = Engine::current().findSystem<LevelOutcome>();
  // No record means that no end was noted, so no stop is set.
  if (!outcome) return std::nullopt;
  return outcome->FramesLeft(Engine::current().clock());
}

}  // namespace pourly
