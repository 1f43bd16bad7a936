#pragma once
// The running engine's seeded random numbers, for game code.
#include <cstdint>
#include <random>

namespace pourly {

// A float from lo to hi, both ends included (as level designers expect of a jitter range),
// from the generator's next number. Worked out here rather than by the standard library's
// distributions, whose results differ between libraries: a replay must give the same run on
// every build.
float DrawInRange(std::mt19937& generator, float minInclusive, float maxInclusive);

class Random {
 public:
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  // For looks only (celebrations): a stream of its own, so effects never shift the game's draws.
  static float EffectsRange(float minInclusive, float maxInclusive);
  static void InitState(uint32_t seed);
};

}  // namespace pourly
