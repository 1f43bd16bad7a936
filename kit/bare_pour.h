#pragma once
// The pour of pour_world.h in bare Box2D: the same bodies and fixtures, made in the order and at
// the places the engine makes them, stepped with the same settings, and particles poured the way
// the game's taps pour them. With no engine around it, it is the yardstick of the engine's cost.
#include <box2d/box2d.h>

#include <random>
#include <vector>

#include "kit/pour_world.h"

namespace pourly::kit {

class BarePour {
 public:
  explicit BarePour(const PourWorld& w);
  BarePour(const BarePour&) = delete;
  BarePour& operator=(const BarePour&) = delete;

  // One frame as the engine runs it: last frame's particles move to their taps' mouths, the world
  // steps, then each open tap makes one particle.
  void Frame();

  b2World& world() { return world_; }
  int poured() const { return poured_; }

 private:
  void Build();
  void Pour();

  PourWorld w_;
  b2World world_;
  std::mt19937 random_;
  std::vector<int> made_;  // per tap
  int poured_ = 0;
  struct Move {
    b2Body* body;
    b2Vec2 to;
  };
  std::vector<Move> moves_;
};

}  // namespace pourly::kit
