#pragma once
// Measures the physics steps of a frame for the F3 overlay without the physics
// world knowing: two subsystems made around it run their fixed step just
// before and just after its own.
#include <chrono>

#include "platform/core/engine.h"

namespace pourly {

class PhysicsClock {
 public:
  // Must run before anything makes the physics world; false (and no figures)
  // when it already exists.
  bool Install(Engine& engine);
  // Milliseconds spent in physics since the last call.
  double TakeMs();

 private:
  struct Start : Subsystem {
    PhysicsClock* clock = nullptr;
    void FixedStep(double) override;
  };
  struct Stop : Subsystem {
    PhysicsClock* clock = nullptr;
    void FixedStep(double) override;
  };
  std::chrono::steady_clock::time_point started_{};
  double ms_ = 0;
};

}  // namespace pourly
