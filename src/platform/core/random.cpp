#include "platform/core/random.h"

#include <random>

#include "platform/core/engine.h"

namespace pourly {

float DrawInRange(std::mt19937& g, float lo, float hi) {
  double u = static_cast<double>(g() - g.min()) / static_cast<double>(g.max() - g.min());
  return static_cast<float>(lo + (hi - lo) * u);
}

float Random::Range(float lo, float hi) {
  return DrawInRange(Engine::current().random(), lo, hi);
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // The 32 random bits scaled onto the span: no bias worth speaking of for the small spans
  // the game draws from, and no rejection loop.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  const uint64_t bits = Engine::current().random()();
  return static_cast<int>(lo + static_cast<int64_t>((bits * span) >> 32));
}

float Random::EffectsRange(float lo, float hi) {
  return DrawInRange(Engine::current().effectsRandom(), lo, hi);
}

void Random::InitState(uint32_t seed) {
  Engine::current().random().seed(seed);
}

}  // namespace pourly
