/*
 * Start stamps the shared clock and Stop adds the time elapsed since that stamp to a running
 * total, so several fixed steps in one frame sum up until TakeMs empties it.
 */
#include "platform/host/window_physics_clock.h"

namespace pourly {

bool PhysicsClock::Install(Engine& engine) {
  if (engine.findSystem<Start>()) return false;
  engine.Add<Start>().clock = this;
  engine.Add<Stop>().clock = this;
  return true;
}

double PhysicsClock::TakeMs() {
  double ms = ms_;
  ms_ = 0;
  return ms;
}

void PhysicsClock::Start::FixedStep(double) {
  clock->started_ = std::chrono::steady_clock::now();
}

void PhysicsClock::Stop::FixedStep(double) {
  clock->ms_ +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clock->started_)
          .count();
}

}  // namespace pourly
