#pragma once
// Measures the physics steps of a frame for the F3 overlay without the physics
// world knowing: two subsystems ranked around it run their fixed step just
// before and just after its own.
#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"

namespace pourly {

class PhysicsClock {
 public:
  // False (and no figures) when the engine already has a physics clock.
  bool Install(Engine& engine);
  // Milliseconds spent in physics since the last call.
  double TakeMs();

 private:
  struct Start : Subsystem {
    static constexpr FramePlace kFrame{kFixedStep, frame_rank::kPhysicsClockStart};
    PhysicsClock* clock = nullptr;
    void FixedStep(double) override;
  };
  struct Stop : Subsystem {
    static constexpr FramePlace kFrame{kFixedStep, frame_rank::kPhysicsClockStop};
    PhysicsClock* clock = nullptr;
    void FixedStep(double) override;
  };
  std::chrono::steady_clock::time_point started_{};
  double ms_ = 0;
};

}  // namespace pourly
