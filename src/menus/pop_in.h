#pragma once
// Grows its object from nothing to its size with a little overshoot, `delay` seconds after it
// is shown, so the stars of a won level arrive one after another. It runs on real time, so an
// ad that stands the game still does not stop it halfway.
#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace pourly {

template <class T>
class Describer;

class PopIn : public Behaviour {
 public:
  static void Describe(Describer<PopIn>& d);

  float delay = 0;
  float duration = 0.35f;

  // The scale at `t` seconds after the delay: 0 before, 1 from `duration` on.
  static float ScaleAt(float t, float duration);

  void OnEnable() override;
  void Update() override;

 private:
  Vec3 size_{1, 1, 1};
  float shownAt_ = 0;
  bool sized_ = false;
};

}  // namespace pourly
