#pragma once
// Pulses an object's local scale about its placed scale along a sine per axis on
// the level clock.
#include "platform/core/behaviour.h"

namespace pourly {

class TrignometricScale : public Behaviour {
 public:
  static void Describe(Describer<TrignometricScale>& d);

  Vec3 ScaleLimit{};
  Vec3 ScaleFrequency{};

  void Start() override;
  void Update() override;

 private:
  Vec3 FinalScale{};
  Vec3 StartRotation{};  // the scale captured on start, whatever its name says
};

}  // namespace pourly
