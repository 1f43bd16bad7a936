#include <cmath>

#include "level/dynamic_particle.h"
#include "level/game_manager.h"
#include "level/level_feedback.h"
#include "level/level_registration.h"
#include "level/particle_generator.h"
#include "platform/core/engine.h"
#include "platform/ui/slider.h"

namespace pourly {

// The level's part of the headless summary: what was drawn, the ink left and the
// fluid poured. A scene without a level controller reports no strokes and no ink.
void AddLevelSummary(SummaryLine& line) {
  if (!Engine::exists()) return;
  const Engine& engine = Engine::current();
  const GameManager* gm = engine.FindObjectOfType<GameManager>();
  line.Add("strokes", gm ? gm->strokes() : 0);
  if (gm && gm->PenCapacity)
    line.Add("ink", std::round(gm->ink() * 10000.0) / 10000.0);
  else
    line.Add("ink", nullptr);
  int created = 0;
  for (const ParticleGenerator* tap : engine.FindObjectsOfType<ParticleGenerator>())
    created += tap->created();
  line.Add("particles_created", created);
  int alive = 0;
  for (const DynamicParticle* p : engine.FindObjectsOfType<DynamicParticle>())
    if (!p->gameObject().destroyPending()) ++alive;
  line.Add("particles_alive", alive);
  line.Add("physics_started", gm && gm->physicsStarted());
}

void AddFeedbackSummary(SummaryLine& line) {
  const LevelFeedback* feedback =
      Engine::exists() ? Engine::current().FindObjectOfType<LevelFeedback>() : nullptr;
  if (feedback && feedback->glasses() > 0) {
    const std::string shown = feedback->counterText(0);
    line.Add("drops_needed", shown.empty() ? 0 : std::stoi(shown));
  } else {
    line.Add("drops_needed", nullptr);
  }
}

}  // namespace pourly
