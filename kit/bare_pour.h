#pragma once
// The pour of pour_world.h in bare Box2D: the same bodies and fixtures, made in the order and at
// the places the engine makes them, stepped with the same settings, and particles poured the way
// the game's taps pour them. With no engine around it, it is the yardstick of the engine's cost.
#include <box2d/box2d.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kit/pour_world.h"
#include "platform/physics/continuous_sweep.h"

namespace pourly::kit {

// Who sweeps: the engine's sweep of the bodies that moved fast (platform/physics/
// continuous_sweep.h), or Box2D's own continuous pass with the lines as bullets for their whole
// life, which is what a plain mapping of Continuous onto Box2D gives.
enum class LineSweep { AsTheEngine, Always };

// Every body's position and angle, bit for bit, in the world's body order: two worlds that
// made the same bodies in the same order and stepped alike have the same pose hash.
struct PoseSum {
  uint64_t hash = 0;
  int bodies = 0;
  double x = 0, y = 0;  // sums of the positions, for people to read
  bool operator==(const PoseSum& o) const { return hash == o.hash && bodies == o.bodies; }
};
PoseSum PosesOf(const b2World& world);

class BarePour {
 public:
  // `lengthScale` is Box2D's lengths per unit of the world's: every position, size, velocity,
  // force and the gravity go to Box2D times it, masses as they are, so Box2D's fixed margins and
  // slops meet drops that many times larger. At 1 it is the engine's simulation, bit for bit.
  explicit BarePour(const PourWorld& w, LineSweep sweep = LineSweep::AsTheEngine,
                    float lengthScale = 1);
  BarePour(const BarePour&) = delete;
  BarePour& operator=(const BarePour&) = delete;

  // One frame as the engine runs it: last frame's particles move to their taps' mouths, the world
  // steps, then each open tap makes one particle.
  void Frame();

  b2World& world() { return world_; }
  float lengthScale() const { return scale_; }
  int poured() const { return poured_; }

 private:
  void Build();
  void Pour();

  PourWorld w_;
  LineSweep sweep_;
  float scale_;
  b2World world_;
  ContinuousSweep sweeper_;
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
