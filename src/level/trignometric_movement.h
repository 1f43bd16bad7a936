#pragma once
// Obstacle paths that slide an object about its placed local position: along a
// sine on each axis (the y axis on a cosine when `circular`), or along a tangent.
// Both follow the level clock, so they never drift and restart with the level.
#include "level/wave.h"
#include "platform/core/behaviour.h"

namespace pourly {

// The fields both slides share, in their order.
class SlidePath : public Behaviour {
 public:
  Vec3 Distance{};
  Vec3 MovementFrequency{};

 protected:
  template <class T>
  static void DescribeSlide(Describer<T>& d) {
    d.template field<Vec3>("Distance", &SlidePath::Distance)
        .template field<Vec3>("MovementFrequency", &SlidePath::MovementFrequency)
        .template field<bool>("circular", &SlidePath::circular);
  }
  void Start() override;
  void Slide(WaveFn x, WaveFn y, WaveFn z);

  Vec3 Moveposition{};
  Vec3 startPosition{};

 public:
  bool circular = false;
};

class TrignometricMovement : public SlidePath {
 public:
  static void Describe(Describer<TrignometricMovement>& d);
  void Update() override;
};

// `circular` has no effect on the tangent.
class TrignometricTanMovement : public SlidePath {
 public:
  static void Describe(Describer<TrignometricTanMovement>& d);
  void Update() override;
};

}  // namespace pourly
