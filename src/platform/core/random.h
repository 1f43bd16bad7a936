#pragma once
// The running engine's seeded random numbers, for game code.
#include <cstdint>

namespace pourly {

class Random {
 public:
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  // For looks only (celebrations): a stream of its own, so effects never shift the game's draws.
  static float EffectsRange(float minInclusive, float maxInclusive);
  static void InitState(uint32_t seed);
};

}  // namespace pourly
