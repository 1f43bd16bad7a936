#pragma once
// The collider shapes: box (size, offset), circle (radius) and polygon (an
// outline of points, split into convex pieces as needed).
#include <vector>

#include "platform/physics/collider2d.h"

namespace pourly {

class BoxCollider2D : public Collider2D {
 public:
  static void Describe(Describer<BoxCollider2D>& d);
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void AppendShapes(std::vector<ShapeGeometry>& out) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  static void Describe(Describer<CircleCollider2D>& d);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void AppendShapes(std::vector<ShapeGeometry>& out) const override;

 private:
  float radius_ = 0.5f;
};

class PolygonCollider2D : public Collider2D {
 public:
  static void Describe(Describer<PolygonCollider2D>& d);
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  void AppendShapes(std::vector<ShapeGeometry>& out) const override;

 private:
  // A unit square by default, like a fresh box.
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace pourly
