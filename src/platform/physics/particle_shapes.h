#pragma once
// What the fluid's drops meet besides each other: every fixture of the Box2D world, with its
// body's pose before and after Box2D's step, so that a drop is pushed out of a body where the body
// stood at each of the fluid's sub-steps, and two-way: a dynamic body takes back, as impulses, the
// push its shapes gave the drops.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace pourly {

class Collider2D;

class ParticleShapes {
 public:
  struct Body {
    b2Body* body = nullptr;
    b2Transform from{}, to{}, now{};  // before the step, after it, at the current sub-step
    b2Transform before{};             // at the start of the current sub-step
    bool dynamic = false;
    b2Vec2 impulse{0, 0};
    float angularImpulse = 0;
  };
  struct Shape {
    const b2Shape* shape = nullptr;  // in its body's frame
    Collider2D* collider = nullptr;
    int body = 0;
    int layer = 0;
    bool sensor = false;
    b2AABB box{};  // over the whole step, world units
  };

  // Before Box2D's step: where every body starts.
  void Begin(b2World& world);
  // After it: the shapes with their bodies' moves, and a grid of them over the box
  // [lo, hi] (the drops' bounds), wide enough for drops of `reach` to find what they touch.
  void Gather(b2World& world, Vec2 lo, Vec2 hi, float reach);
  // Poses at sub-step `s` of `n` (the pose at its end and at its start).
  void AtSubStep(int s, int n);

  // The shapes whose step bounds may hold a point at (x, y): indices into shapes().
  template <class F>
  void ForNear(float x, float y, F&& visit) const {
    const int c = Cell(x, y);
    if (c < 0) return;
    for (int k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k)
      visit(cells_[static_cast<size_t>(k)]);
  }

  const std::vector<Shape>& shapes() const { return shapes_; }
  std::vector<Body>& bodies() { return bodies_; }
  bool empty() const { return shapes_.empty(); }

  // Gives the dynamic bodies the impulses the drops pushed into them, none of them sped up by
  // more than `fastest` (the fastest drop of the step) anywhere.
  void ApplyImpulses(float fastest);

 private:
  // Inline: every pass of every sub-step asks it for every drop.
  int Cell(float x, float y) const {
    const float cx = (x - minX_) * inverse_, cy = (y - minY_) * inverse_;
    if (!(cx >= 0 && cy >= 0 && cx < static_cast<float>(columns_) &&
          cy < static_cast<float>(rows_)))
      return -1;
    return static_cast<int>(cy) * columns_ + static_cast<int>(cx);
  }

  std::vector<Body> bodies_;
  std::vector<Shape> shapes_;
  float minX_ = 0, minY_ = 0, inverse_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<int> start_, cells_;
};

// A circle of radius r at `p` (world) against a shape of a body that stood at `before` at the
// start of the sub-step, where the circle stood at `p0`, and stands at `now`: how far to move
// the circle (world) to put it outside again, on the side it came from. Zero when it is clear.
b2Vec2 PushOut(const b2Shape& shape, const b2Transform& before, const b2Transform& now, b2Vec2 p0,
               b2Vec2 p, float r);

// Whether a circle of radius r at `p` reaches into the shape (a touch, not a push).
bool Touches(const b2Shape& shape, const b2Transform& at, b2Vec2 p, float r);

}  // namespace pourly
