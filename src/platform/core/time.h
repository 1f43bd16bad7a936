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
  // A pause by the player stands the game still like a time scale of 0, but apart
  // from it: whoever set the time scale (an ad) finds it as they left it.
  bool paused = false;
  uint64_t frameCount = 0;
  static constexpr double kFixedDeltaTime = 1.0 / 60.0;

  void Advance(double realDt) {
    ++frameCount;
    unscaledDeltaTime = realDt;
    deltaTime = paused ? 0 : realDt * timeScale;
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
  static bool paused();
  static void SetPaused(bool paused);
  static uint64_t frameCount();
  static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDeltaTime); }
};

}  // namespace pourly
