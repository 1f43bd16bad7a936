#pragma once
// The running engine's seeded random numbers, for game code.
#include <cstdint>

namespace pourly {

class Random {
 public:
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  static void InitState(uint32_t seed);
};

}  // namespace pourly
