/*
 * Turns each shape's settings into the pieces that Collider2D makes fixtures from. A setter stores
 * its value and calls ShapeChanged, which leads back to AppendShapes if the collider is live.
 * Pieces carry the offset but no scale, which is applied later, when they are placed on a body or
 * measured for a drop.
 */
#include "platform/physics/collider_shapes.h"

#include <cmath>

#include "platform/core/describe.h"
#include "platform/physics/internal/polygon_split.h"

namespace pourly {

void BoxCollider2D::Describe(Describer<BoxCollider2D>& d) {
  DescribeCommon(d);
  d.field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider2D::AppendShapes(std::vector<ShapeGeometry>& out) const {
  ShapeGeometry g;
  g.kind = ShapeGeometry::Kind::Box;
  g.center = offset_;
  // A negative size counts by its amount: (2, -1) gives half extents (1, 0.5).
  g.half = {std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
  out.push_back(std::move(g));
}

void CircleCollider2D::Describe(Describer<CircleCollider2D>& d) {
  DescribeCommon(d);
  d.field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CircleCollider2D::AppendShapes(std::vector<ShapeGeometry>& out) const {
  ShapeGeometry g;
  g.kind = ShapeGeometry::Kind::Circle;
  g.center = offset_;
  g.radius = std::fabs(radius_);
  out.push_back(std::move(g));
}

void PolygonCollider2D::Describe(Describer<PolygonCollider2D>& d) {
  DescribeCommon(d);
  d.field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void PolygonCollider2D::AppendShapes(std::vector<ShapeGeometry>& out) const {
  std::vector<Vec2> shifted;
  shifted.reserve(points_.size());
  // The offset goes into the points themselves, because a polygon piece's center is not read when
  // it is placed.
  for (Vec2 p : points_) shifted.push_back(p + offset_);
  // Box2D polygons must be convex, so one outline may become several pieces, each with its own
  // fixture.
  for (auto& piece : SplitConvex(std::move(shifted))) {
    ShapeGeometry g;
    g.kind = ShapeGeometry::Kind::Polygon;
    g.points = std::move(piece);
    out.push_back(std::move(g));
  }
}

}  // namespace pourly
