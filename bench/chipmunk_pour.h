#pragma once
// The pour of kit/pour_world.h in Chipmunk2D, the peer a user could pick instead of Box2D: the
// same walls, glass, bumper and lines, and drops poured where and as the game's taps pour them.
// It is not the same simulation (another solver), so it is judged by the pile it ends with.
// Benchmark-only: nothing the game ships links Chipmunk.
#include <memory>
#include <vector>

#include "kit/pour_world.h"

namespace pourly::bench {

class ChipmunkPour {
 public:
  explicit ChipmunkPour(const kit::PourWorld& w);
  ~ChipmunkPour();
  ChipmunkPour(const ChipmunkPour&) = delete;
  ChipmunkPour& operator=(const ChipmunkPour&) = delete;

  // One frame: the space steps, then each open tap makes one drop at its mouth.
  void Frame();

  int poured() const;
  std::vector<Vec2> drops() const;

 private:
  struct Space;
  std::unique_ptr<Space> s_;
};

}  // namespace pourly::bench
