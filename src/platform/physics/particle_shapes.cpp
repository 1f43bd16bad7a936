#include "platform/physics/particle_shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/continuous_sweep.h"

namespace pourly {
namespace {

b2Transform Between(const b2Transform& a, const b2Transform& b, float t) {
  b2Transform x;
  x.p = a.p + t * (b.p - a.p);
  const float a0 = a.q.GetAngle();
  float turn = b.q.GetAngle() - a0;
  if (turn > b2_pi) turn -= 2 * b2_pi;
  if (turn < -b2_pi) turn += 2 * b2_pi;
  x.q.Set(a0 + t * turn);
  return x;
}

// Out of a circle of the body: straight away from its centre.
b2Vec2 OutOfCircle(const b2CircleShape& c, b2Vec2 ps, b2Vec2 pe, float r) {
  const float reach = r + c.m_radius;
  b2Vec2 d = pe - c.m_p;
  float len = d.Length();
  if (len >= reach) return {0, 0};
  if (len < 1e-6f) {
    d = ps - c.m_p;
    len = d.Length();
    if (len < 1e-6f) d.Set(0, 1), len = 1;
  }
  return (reach - len) / len * d;
}

// Out of the face `f` of a polygon, or off the corner at its end when the circle is past it.
b2Vec2 OffFace(const b2PolygonShape& poly, int f, b2Vec2 pe, float r) {
  const b2Vec2 n = poly.m_normals[f];
  const b2Vec2 v1 = poly.m_vertices[f];
  const b2Vec2 v2 = poly.m_vertices[f + 1 < poly.m_count ? f + 1 : 0];
  const float s = b2Dot(n, pe - v1);
  if (s >= r) return {0, 0};
  const b2Vec2 edge = v2 - v1;
  const float u = b2Dot(pe - v1, edge);
  if (s < 0 || (u >= 0 && u <= edge.LengthSquared())) return (r - s) * n;
  const b2Vec2 corner = u < 0 ? v1 : v2;
  const b2Vec2 d = pe - corner;
  const float len = d.Length();
  if (len >= r || len < 1e-6f) return len < 1e-6f ? (r - s) * n : b2Vec2(0, 0);
  return (r - len) / len * d;
}

// The face the circle came through: the one it was nearest outside of at the start of the
// sub-step when it began in reach, else the face of the expanded polygon its path entered by
// (clipping the path against each face's plane). -1 when the path never came within reach.
int FaceCameFrom(const b2PolygonShape& poly, b2Vec2 ps, b2Vec2 pe, float r) {
  float startMost = -b2_maxFloat;
  int nearest = 0;
  float enter = 0, leave = 1;
  int entered = -1;
  for (int k = 0; k < poly.m_count; ++k) {
    const float s0 = b2Dot(poly.m_normals[k], ps - poly.m_vertices[k]);
    const float s1 = b2Dot(poly.m_normals[k], pe - poly.m_vertices[k]);
    if (s0 > startMost) startMost = s0, nearest = k;
    if (s0 > r) {
      if (s1 >= s0) return -1;  // stays outside this face's plane all the way
      const float t = (s0 - r) / (s0 - s1);
      if (t > enter) enter = t, entered = k;
    } else if (s1 > s0) {
      leave = std::min(leave, (r - s0) / (s1 - s0));
    }
  }
  if (startMost <= r) return nearest;
  return enter <= leave && enter <= 1 ? entered : -1;
}

}  // namespace

void ParticleShapes::Begin(b2World& world) {
  bodies_.clear();
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    Body body;
    body.body = b;
    body.from = b->GetTransform();
    bodies_.push_back(body);
  }
}

void ParticleShapes::Gather(b2World& world, Vec2 lo, Vec2 hi, float reach) {
  shapes_.clear();
  size_t k = 0;
  std::vector<Body> kept;
  kept.reserve(bodies_.size());
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext(), ++k) {
    Body body;
    body.body = b;
    body.to = b->GetTransform();
    // A body made since Begin has not moved.
    body.from = k < bodies_.size() && bodies_[k].body == b ? bodies_[k].from : body.to;
    body.dynamic = b->GetType() == b2_dynamicBody;
    if (!b->IsEnabled() || !b->GetFixtureList()) continue;
    const int index = static_cast<int>(kept.size());
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const b2Shape::Type type = f->GetType();
      if (type != b2Shape::e_circle && type != b2Shape::e_polygon) continue;
      Shape s;
      s.shape = f->GetShape();
      s.collider = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
      s.body = index;
      s.layer = s.collider ? s.collider->gameObject().layer() : 0;
      s.sensor = f->IsSensor();
      b2AABB a, z;
      s.shape->ComputeAABB(&a, body.from, 0);
      s.shape->ComputeAABB(&z, body.to, 0);
      s.box.Combine(a, z);
      shapes_.push_back(s);
    }
    kept.push_back(body);
  }
  bodies_.swap(kept);

  // The grid of the shapes, where they and the drops' bounds meet: a drop far from every
  // shape (fallen out of the world) finds no cell.
  lo = lo - Vec2{reach, reach};
  hi = hi + Vec2{reach, reach};
  if (!shapes_.empty()) {
    b2AABB all = shapes_.front().box;
    for (const Shape& s : shapes_) all.Combine(s.box);
    lo = {std::max(lo.x, all.lowerBound.x - reach), std::max(lo.y, all.lowerBound.y - reach)};
    hi = {std::min(hi.x, all.upperBound.x + reach), std::min(hi.y, all.upperBound.y + reach)};
  }
  if (shapes_.empty() || !(lo.x <= hi.x && lo.y <= hi.y)) {
    columns_ = rows_ = 0;
    start_.assign(1, 0);
    cells_.clear();
    return;
  }
  const float cell = std::max({0.5f, (hi.x - lo.x) / 255, (hi.y - lo.y) / 255});
  minX_ = lo.x;
  minY_ = lo.y;
  inverse_ = 1 / cell;
  columns_ = std::clamp(static_cast<int>((hi.x - lo.x) * inverse_) + 1, 1, 256);
  rows_ = std::clamp(static_cast<int>((hi.y - lo.y) * inverse_) + 1, 1, 256);
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  start_.assign(cells + 1, 0);
  auto span = [&](const Shape& s, auto&& each) {
    const int x0 = std::max(0, static_cast<int>((s.box.lowerBound.x - reach - minX_) * inverse_));
    const int y0 = std::max(0, static_cast<int>((s.box.lowerBound.y - reach - minY_) * inverse_));
    const int x1 =
        std::min(columns_ - 1, static_cast<int>((s.box.upperBound.x + reach - minX_) * inverse_));
    const int y1 =
        std::min(rows_ - 1, static_cast<int>((s.box.upperBound.y + reach - minY_) * inverse_));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) each(static_cast<size_t>(y * columns_ + x));
  };
  for (const Shape& s : shapes_) span(s, [&](size_t c) { ++start_[c + 1]; });
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  cells_.resize(static_cast<size_t>(start_[cells]));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (size_t i = 0; i < shapes_.size(); ++i)
    span(shapes_[i],
         [&](size_t c) { cells_[static_cast<size_t>(fill[c]++)] = static_cast<int>(i); });
}

void ParticleShapes::AtSubStep(int s, int n) {
  const float t0 = static_cast<float>(s) / static_cast<float>(n);
  const float t1 = static_cast<float>(s + 1) / static_cast<float>(n);
  for (Body& b : bodies_) {
    b.before = Between(b.from, b.to, t0);
    b.now = s + 1 == n ? b.to : Between(b.from, b.to, t1);
  }
}

void ParticleShapes::ApplyImpulses(float fastest) {
  for (Body& b : bodies_) {
    if (!b.dynamic || (b.impulse.x == 0 && b.impulse.y == 0 && b.angularImpulse == 0)) continue;
    // Each drop pushed the body out of its way as if the body could not give, so a light body
    // hit by many drops in one step would take all their momentum at once and fly off faster
    // than any of them came: no point of it is sped up by more than the fastest drop's speed.
    const float mass = b.body->GetMass();
    const float inertia = b.body->GetInertia() - mass * b.body->GetLocalCenter().LengthSquared();
    const float change =
        (mass > 0 ? b.impulse.Length() / mass : 0) +
        (inertia > 0 ? std::fabs(b.angularImpulse) / inertia * BodyReach(*b.body) : 0);
    if (change > fastest) {
      b.impulse *= fastest / change;
      b.angularImpulse *= fastest / change;
    }
    b.body->ApplyLinearImpulseToCenter(b.impulse, true);
    b.body->ApplyAngularImpulse(b.angularImpulse, true);
    b.impulse.SetZero();
    b.angularImpulse = 0;
  }
}

b2Vec2 PushOut(const b2Shape& shape, const b2Transform& before, const b2Transform& now, b2Vec2 p0,
               b2Vec2 p, float r) {
  const b2Vec2 ps = b2MulT(before, p0);
  const b2Vec2 pe = b2MulT(now, p);
  b2Vec2 d{0, 0};
  if (shape.GetType() == b2Shape::e_circle) {
    d = OutOfCircle(static_cast<const b2CircleShape&>(shape), ps, pe, r);
  } else {
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    const int f = FaceCameFrom(poly, ps, pe, r);
    if (f >= 0) d = OffFace(poly, f, pe, r);
  }
  return b2Mul(now.q, d);
}

bool Touches(const b2Shape& shape, const b2Transform& at, b2Vec2 p, float r) {
  const b2Vec2 pl = b2MulT(at, p);
  if (shape.GetType() == b2Shape::e_circle) {
    const auto& c = static_cast<const b2CircleShape&>(shape);
    return b2DistanceSquared(pl, c.m_p) < (r + c.m_radius) * (r + c.m_radius);
  }
  const auto& poly = static_cast<const b2PolygonShape&>(shape);
  float most = -b2_maxFloat;
  int face = 0;
  for (int k = 0; k < poly.m_count; ++k) {
    const float s = b2Dot(poly.m_normals[k], pl - poly.m_vertices[k]);
    if (s > most) most = s, face = k;
  }
  if (most >= r) return false;
  const b2Vec2 d = OffFace(poly, face, pl, r);
  return d.x != 0 || d.y != 0 || most < 0;
}

}  // namespace pourly
