/*
 * Shows a lesson until the player acts, then switches its own object off. Start notes the time and
 * looks up the level controller; Update first tests for the awaited act, and otherwise places the
 * object between the two ends and redraws the trail up to it. Progress turns the elapsed time into
 * that place.
 */
#include "level/first_press_guide.h"

#include <algorithm>
#include <cmath>

#include "level/game_manager.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/line_renderer.h"

namespace pourly {
namespace {

constexpr float kRestShare = 0.2f;  // of a period, at each end

}  // namespace

void FirstPressGuide::Describe(Describer<FirstPressGuide>& d) {
  d.field("from", &FirstPressGuide::from)
      .field("to", &FirstPressGuide::to)
      .field("period", &FirstPressGuide::period)
      .field("untilMotion", &FirstPressGuide::untilMotion)
      .field("trail", &FirstPressGuide::trail);
}

float FirstPressGuide::Progress(float t, float period) {
  // A period of zero or less would make the division below meaningless, so the hand sits at the
  // end.
  if (period <= 0) return 1;
  const float x = std::fmod(std::max(t, 0.0f), period) / period;
  // With a period of 2.4, the hand rests 0.48 s, moves for 1.44 s and rests 0.48 s; at t = 1.2, x
  // and the result are both 0.5.
  const float moving = std::clamp((x - kRestShare) / (1 - 2 * kRestShare), 0.0f, 1.0f);
  return moving * moving * (3 - 2 * moving);
}

void FirstPressGuide::Start() {
  gm_ = Engine::current().FindObjectOfType<GameManager>();
  startedAt_ = Time::realtimeSinceStartup();
}

void FirstPressGuide::Update() {
  const GameManager* gm = gm_.get();
  // With `untilMotion` set and no controller found, this stays false and the lesson stays up.
  const bool done = untilMotion ? gm && gm->physicsStarted() : Input::pointerPressed();
  if (done) {
    gameObject().SetActive(false);
    return;
  }
  if (from == to) return;
  const float p = Progress(Time::realtimeSinceStartup() - startedAt_, period);
  const Vec2 at = from + (to - from) * p;
  transform().SetPosition({at.x, at.y, transform().position().z});
  if (LineRenderer* line = trail.get()) {
    line->points = {{from.x, from.y, 0}, {at.x, at.y, 0}};
  }
}

}  // namespace pourly
