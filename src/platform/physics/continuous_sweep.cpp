#include "platform/physics/continuous_sweep.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pourly {
namespace {

// Farthest point of one shape from `centre`, in the body's own frame.
float ShapeReach(const b2Shape& shape, b2Vec2 centre) {
  float reach = 0;
  auto vertex = [&](b2Vec2 v) { reach = std::max(reach, (v - centre).Length()); };
  switch (shape.GetType()) {
    case b2Shape::e_circle: {
      const auto& c = static_cast<const b2CircleShape&>(shape);
      return (c.m_p - centre).Length() + c.m_radius;
    }
    case b2Shape::e_polygon: {
      const auto& p = static_cast<const b2PolygonShape&>(shape);
      for (int i = 0; i < p.m_count; ++i) vertex(p.m_vertices[i]);
      break;
    }
    case b2Shape::e_edge: {
      const auto& e = static_cast<const b2EdgeShape&>(shape);
      vertex(e.m_vertex1);
      vertex(e.m_vertex2);
      break;
    }
    case b2Shape::e_chain: {
      const auto& c = static_cast<const b2ChainShape&>(shape);
      for (int i = 0; i < c.m_count; ++i) vertex(c.m_vertices[i]);
      break;
    }
    default:
      break;
  }
  return reach + shape.m_radius;
}

}  // namespace

float BodyReach(const b2Body& body) {
  const b2Vec2 centre = body.GetLocalCenter();
  float reach = 0;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
    reach = std::max(reach, ShapeReach(*f->GetShape(), centre));
  return reach;
}

void ContinuousSweep::Begin(b2World& world) {
  starts_.clear();
  byBody_.clear();
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && b->IsAwake() && b->IsEnabled())
      starts_.push_back({b, b->GetWorldCenter(), b->GetAngle()});
}

const ContinuousSweep::Start* ContinuousSweep::StartOf(const b2Body& body) const {
  if (body.GetType() != b2_dynamicBody) return nullptr;
  if (byBody_.empty()) {
    byBody_.reserve(starts_.size());
    for (const Start& s : starts_) byBody_.push_back(&s);
    std::sort(byBody_.begin(), byBody_.end(),
              [](const Start* a, const Start* b) { return a->body < b->body; });
  }
  auto it = std::lower_bound(byBody_.begin(), byBody_.end(), &body,
                             [](const Start* s, const b2Body* b) { return s->body < b; });
  return it != byBody_.end() && (*it)->body == &body ? *it : nullptr;
}

// The body's motion over the last step: from where it started to where it is now. A body
// with no start (static, kinematic ones move too, asleep or made during the step) stood still
// or moved at its own velocity; kinematic bodies are swept back along their velocity.
b2Sweep ContinuousSweep::SweepOf(const b2Body& body, float dt, const Start* start) const {
  b2Sweep sweep;
  sweep.localCenter = body.GetLocalCenter();
  sweep.c = body.GetWorldCenter();
  sweep.a = body.GetAngle();
  sweep.c0 = sweep.c;
  sweep.a0 = sweep.a;
  sweep.alpha0 = 0;
  if (const Start* s = start ? start : StartOf(body)) {
    sweep.c0 = s->centre;
    sweep.a0 = s->angle;
  } else if (body.GetType() == b2_kinematicBody) {
    sweep.c0 = sweep.c - dt * body.GetLinearVelocity();
    sweep.a0 = sweep.a - dt * body.GetAngularVelocity();
  }
  return sweep;
}

namespace {

// How far in from its surface a shape's centre lies at least: half a box's thinner side, a
// circle's radius; an edge is only as thick as its skin.
float Thickness(const b2Fixture& f) {
  const b2Shape& shape = *f.GetShape();
  switch (shape.GetType()) {
    case b2Shape::e_circle:
      return shape.m_radius;
    case b2Shape::e_polygon: {
      const auto& p = static_cast<const b2PolygonShape&>(shape);
      float inner = b2_maxFloat;
      for (int k = 0; k < p.m_count; ++k)
        inner = std::min(inner, b2Dot(p.m_normals[k], p.m_vertices[k] - p.m_centroid));
      return std::max(inner, 0.0f) + p.m_radius;
    }
    default:
      return shape.m_radius;
  }
}

// The direction from `b` to `a` where they are closest, or zero where their cores meet.
b2Vec2 Normal(const b2Fixture& a, int childA, const b2Transform& xfA, const b2Fixture& b,
              int childB, const b2Transform& xfB) {
  b2DistanceInput in;
  in.proxyA.Set(a.GetShape(), childA);
  in.proxyB.Set(b.GetShape(), childB);
  in.transformA = xfA;
  in.transformB = xfB;
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  b2Vec2 n = out.pointA - out.pointB;
  return n.Normalize() > b2_epsilon ? n : b2Vec2{0, 0};
}

// How far `a` moved into `b` over the step, along the line between them at its start.
float Approach(const b2Fixture& a, int childA, const b2Sweep& sweepA, const b2Fixture& b,
               int childB, const b2Sweep& sweepB) {
  b2Transform xfA, xfB;
  sweepA.GetTransform(&xfA, 0);
  sweepB.GetTransform(&xfB, 0);
  const b2Vec2 n = Normal(a, childA, xfA, b, childB, xfB);
  return -b2Dot((sweepA.c - sweepA.c0) - (sweepB.c - sweepB.c0), n);
}

// How far a fixture's points can lie from `centre`: only its own points matter for a pair, and
// its bounds reach at least as far.
float FixtureReach(const b2Fixture& f, int child, b2Vec2 centre) {
  const b2AABB box = f.GetAABB(child);
  const b2Vec2 far{
      std::max(std::fabs(box.lowerBound.x - centre.x), std::fabs(box.upperBound.x - centre.x)),
      std::max(std::fabs(box.lowerBound.y - centre.y), std::fabs(box.upperBound.y - centre.y))};
  return far.Length();
}

// Whether Box2D would sweep the pair: a dynamic body against what is not dynamic, and a
// bullet against everything.
bool SweptPair(const b2Body& mover, const b2Body& other) {
  return other.GetType() != b2_dynamicBody || mover.IsBullet() || other.IsBullet();
}

}  // namespace

// The bounds of the body's fixtures; just after the step they hold both its poses, so they
// cover its whole move.
bool ContinuousSweep::BoundsOf(const b2Body& body, b2AABB& bounds) {
  bool any = false;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) {
      if (any) {
        bounds.Combine(f->GetAABB(c));
      } else {
        bounds = f->GetAABB(c);
        any = true;
      }
    }
  }
  return any;
}

// The candidates are the body's contacts: after the step Box2D has made one for every fixture
// whose bounds meet the bounds of its whole move, through the world's filter and joints, as
// its own pass uses them.
ContinuousSweep::Hit ContinuousSweep::FirstTouch(const Mover& m, float dt) const {
  const b2Body& mover = *m.start->body;
  const b2Sweep mine = SweepOf(mover, dt, m.start);
  const b2Vec2 myMove = mine.c - mine.c0;
  const float myTurn = std::fabs(mine.a - mine.a0) * m.reach;
  // A fixture's own bounds hold its move only until the body is put back.
  const bool fresh = m.caughtOn == nullptr;
  Hit hit;
  for (const b2ContactEdge* e = mover.GetContactList(); e; e = e->next) {
    const b2Body& other = *e->other;
    if (&other == m.caughtOn || !SweptPair(mover, other)) continue;
    const b2Contact& c = *e->contact;
    if (!c.IsEnabled()) continue;
    const bool moverIsA = c.GetFixtureA()->GetBody() == &mover;
    const b2Fixture& f = moverIsA ? *c.GetFixtureA() : *c.GetFixtureB();
    const b2Fixture& theirs = moverIsA ? *c.GetFixtureB() : *c.GetFixtureA();
    if (f.IsSensor() || theirs.IsSensor()) continue;
    const int i = moverIsA ? c.GetChildIndexA() : c.GetChildIndexB();
    const int j = moverIsA ? c.GetChildIndexB() : c.GetChildIndexA();
    if (fresh && !b2TestOverlap(f.GetAABB(i), theirs.GetAABB(j))) continue;
    const b2Sweep sweepB = SweepOf(other, dt);
    // Moving less, one against the other, than the thinner of the two is thick, neither can
    // come out on the far side of the other, and the next step's contact pushes them apart
    // the way they came. (Not the sum: a thin line falling end-first a little way into a
    // thick plank gets pushed out sideways, through it.)
    float travel = (myMove - (sweepB.c - sweepB.c0)).Length() + myTurn;
    if (sweepB.a != sweepB.a0)
      travel += std::fabs(sweepB.a - sweepB.a0) * FixtureReach(theirs, j, sweepB.c);
    if (travel <= std::min(Thickness(f), Thickness(theirs))) continue;
    b2TOIInput in;
    in.proxyA.Set(f.GetShape(), i);
    in.proxyB.Set(theirs.GetShape(), j);
    in.sweepA = mine;
    in.sweepB = sweepB;
    in.tMax = hit.t;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    if (out.state != b2TOIOutput::e_touching || !(out.t < hit.t)) continue;
    // Touching already at the start is the step's contact, which the solver has just
    // handled, unless the other has since been put back (a plank stopped by the floor under
    // the line that pushed it) and the two now go into each other.
    if (out.t == 0 &&
        (!WasPutBack(other) || Approach(f, i, mine, theirs, j, sweepB) <= kSweepDistance))
      continue;
    hit = {out.t, &f, &theirs, i, j, mine, sweepB};
  }
  return hit;
}

// Back to the pose of the first touch, then the rest of the move less what went into the
// surface, so a fast body slides along a wall or a line instead of stopping dead.
void ContinuousSweep::PutBack(const Start& s, const Hit& hit) const {
  b2Body& mover = *s.body;
  const b2Sweep& mine = hit.sweepMine;
  const b2Sweep& theirs = hit.sweepTheirs;
  b2Transform at, other;
  mine.GetTransform(&at, hit.t);
  theirs.GetTransform(&other, hit.t);

  const b2Vec2 normal =
      Normal(*hit.mine, hit.childMine, at, *hit.theirs, hit.childTheirs, other);  // to the mover
  b2Vec2 rest = (1 - hit.t) * (mine.c - mine.c0);
  if (const float into = b2Dot(rest, normal); into < 0) rest -= into * normal;
  const b2Vec2 centre = (1 - hit.t) * mine.c0 + hit.t * mine.c + rest;
  const float angle = (1 - hit.t) * mine.a0 + hit.t * mine.a;
  mover.SetTransform(centre - b2Mul(b2Rot(angle), mine.localCenter), angle);
}

bool ContinuousSweep::WasPutBack(const b2Body& body) const {
  return std::binary_search(putBackBodies_.begin(), putBackBodies_.end(), &body);
}

void ContinuousSweep::End(float dt) {
  swept_ = caught_ = 0;
  putBackBodies_.clear();
  movers_.clear();
  for (const Start& s : starts_) {
    const b2Body& b = *s.body;
    if (!b.IsAwake()) continue;
    const float turn = std::fabs(b.GetAngle() - s.angle);
    Mover m{&s};
    if (turn > 0) m.reach = BodyReach(b);
    const float travel = (b.GetWorldCenter() - s.centre).Length() + turn * m.reach;
    if (travel > kSweepDistance && BoundsOf(b, m.bounds)) movers_.push_back(m);
  }
  swept_ = static_cast<int>(movers_.size());
  // Touches are found on the step's poses before anything is put back. A body put back can
  // then stand in the way of another (a plank stopped by the floor, under a line that was
  // pushing it), so the movers whose moves cross the place of one put back look again, each
  // against all but what it was stopped by; a few times at most.
  for (int pass = 0; pass < 4; ++pass) {
    hits_.clear();
    for (Mover& m : movers_) {
      if (pass > 0 && std::none_of(putBack_.begin(), putBack_.end(),
                                   [&](const b2AABB& box) { return b2TestOverlap(box, m.bounds); }))
        continue;
      const Hit hit = FirstTouch(m, dt);
      if (hit.t < 1) hits_.push_back({&m, hit});
    }
    if (hits_.empty()) break;
    putBack_.clear();
    for (auto& [m, hit] : hits_) putBackBodies_.push_back(m->start->body);
    std::sort(putBackBodies_.begin(), putBackBodies_.end());
    for (auto& [m, hit] : hits_) {
      PutBack(*m->start, hit);
      if (!m->caughtOn) ++caught_;
      m->caughtOn = hit.theirs->GetBody();
      b2AABB now;
      if (BoundsOf(*m->start->body, now)) putBack_.push_back(now);
    }
  }
}

}  // namespace pourly
