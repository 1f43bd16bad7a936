/*
 * Reports the current scene's level outcome in the headless summary and works out from it how many
 * frames a headless run still has, coping with an absent engine or record.
 */
#include "progress/level_outcome.h"
#include "progress/progress_registration.h"

namespace pourly {

void AddProgressSummary(SummaryLine& line) {
  const LevelOutcome* outcome =
      Engine::exists() ? Engine::current().findSceneData<LevelOutcome>() : nullptr;
  // With no record the line still carries its fields: running, 0 and 0.
  LevelOutcome none;
  if (!outcome) outcome = &none;
  line.Add("result", outcome->resultName());
  line.Add("stars", outcome->stars());
  line.Add("counted", outcome->counted());
}

std::optional<int> LevelStopAfterFrames() {
  if (!Engine::exists()) return std::nullopt;
  const LevelOutcome* outcome = Engine::current().findSceneData<LevelOutcome>();
  if (!outcome) return std::nullopt;
  return outcome->FramesLeft(Engine::current().clock());
}

}  // namespace pourly
