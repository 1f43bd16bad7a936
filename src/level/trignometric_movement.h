#pragma once
// Obstacle paths that slide an object about its placed local position: along a
// sine on each axis (the y axis on a cosine when `circular`), or along a tangent.
// Both follow the level clock, so they never drift and restart with the level.
#include "platform/core/behaviour.h"

namespace pourly {

class TrignometricMovement : public Behaviour {
 public:
  static void Describe(Describer<TrignometricMovement>& d);

  Vec3 Distance{};
  Vec3 MovementFrequency{};
  bool circular = false;

  void Start() override;
  void Update() override;

 private:
  Vec3 Moveposition{};
  Vec3 startPosition{};
};

// The same fields; `circular` has no effect.
class TrignometricTanMovement : public Behaviour {
 public:
  static void Describe(Describer<TrignometricTanMovement>& d);

  Vec3 Distance{};
  Vec3 MovementFrequency{};
  bool circular = false;

  void Start() override;
  void Update() override;

 private:
  Vec3 Moveposition{};
  Vec3 startPosition{};
};

}  // namespace pourly
