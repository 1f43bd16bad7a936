#include "platform/core/random.h"

#include <random>

#include "platform/core/engine.h"

namespace pourly {

float Random::Range(float lo, float hi) {
  // Both ends included, as level designers expect of a jitter range.
  auto& g = Engine::current().random();
  double u = static_cast<double>(g() - g.min()) / static_cast<double>(g.max() - g.min());
  return static_cast<float>(lo + (hi - lo) * u);
}
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(Engine::current().random());
}
void Random::InitState(uint32_t seed) { Engine::current().random().seed(seed); }

}  // namespace pourly
