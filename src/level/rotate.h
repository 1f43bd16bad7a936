#pragma once
// Spins an object about the y axis at 100 degrees per second of game time,
// keeping its x and z angles.
#include "platform/core/behaviour.h"

namespace pourly {

class Rotate : public Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 100;

  void Start() override;
  void Update() override;

 private:
  Vec3 angle{};  // world Euler angles; y grows without wrapping
};

}  // namespace pourly
