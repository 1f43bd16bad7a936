#pragma once
// A lesson that stays until the player acts: on the first level a hand traces a line from
// `from` towards `to` (world units) again and again, drawing the line it would make, until
// the player first presses; on the second a note points at the ink bar until the level is set
// in motion. With `from` equal to `to` nothing moves.
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class GameManager;
class LineRenderer;

class FirstPressGuide : public Behaviour {
 public:
  static void Describe(Describer<FirstPressGuide>& d);

  Vec2 from{};
  Vec2 to{};
  float period = 2.4f;       // seconds of one trace, with its pauses
  bool untilMotion = false;  // stay through the first stroke, until the level moves
  Ref<LineRenderer> trail;   // the line traced so far, or null

  // How far along the trace the hand is `t` seconds into a period, 0 to 1: it rests at the
  // start, moves with an ease, and rests at the end.
  static float Progress(float t, float period);

  void Start() override;
  void Update() override;

 private:
  Ref<GameManager> gm_;
  float startedAt_ = 0;
};

}  // namespace pourly
