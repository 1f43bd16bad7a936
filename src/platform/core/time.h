#pragma once
// The clocks of the frame loop. Game time follows the time scale; real time does not.

#include <cstdint>

namespace pourly {

struct Clock {
  double time = 0;               // game seconds since start
  double realTime = 0;           // real seconds since start
  double deltaTime = 0;          // game seconds of this frame
  double unscaledDeltaTime = 0;  // real seconds of this frame
  double levelLoadTime = 0;      // game time at which the active scene loaded
  double timeScale = 1;
  uint64_t frameCount = 0;
  static constexpr double kFixedDeltaTime = 1.0 / 60.0;

  void Advance(double realDt) {
    ++frameCount;
    unscaledDeltaTime = realDt;
    deltaTime = realDt * timeScale;
    realTime += realDt;
    time += deltaTime;
  }
};

// What game code reads, for the running engine.
class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static float timeSinceLevelLoad();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDeltaTime); }
};

}  // namespace pourly
