#pragma once
// Swings an object about its placed local angles along a sine per axis on the
// level clock. The pencil cursor wobbles with one while the player draws.
#include "platform/core/behaviour.h"

namespace pourly {

class TrignometricRotation : public Behaviour {
 public:
  static void Describe(Describer<TrignometricRotation>& d);

  Vec3 AngleLimit{};
  Vec3 RotationFrequency{};

  void Start() override;
  // Writes nothing while either the limit or the frequency is zero.
  void Update() override;

 private:
  Vec3 FinalRotation{};
  Vec3 StartRotation{};
};

}  // namespace pourly
