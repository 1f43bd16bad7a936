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
  pushers_.clear();
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsAwake() || !b->IsEnabled()) continue;
    if (b->GetType() == b2_dynamicBody) starts_.push_back({b, b->GetWorldCenter(), b->GetAngle()});
    if (b->GetType() == b2_kinematicBody || b->IsBullet()) pushers_.push_back(b);
  }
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

// A drop before a drawn line: far lighter, and small enough to be pushed aside.
bool PushedAside(const b2Body& light, const b2Body& heavy, float small) {
  return light.GetMass() * kLighter < heavy.GetMass() && BodyReach(light) <= small;
}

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

// The closest points of the two shapes' cores.
b2DistanceOutput Closest(const b2Fixture& a, int childA, const b2Transform& xfA, const b2Fixture& b,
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
  return out;
}

// The direction from `b` to `a` where they are closest, or zero where their cores meet.
b2Vec2 Normal(const b2Fixture& a, int childA, const b2Transform& xfA, const b2Fixture& b,
              int childB, const b2Transform& xfB) {
  const b2DistanceOutput out = Closest(a, childA, xfA, b, childB, xfB);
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

// Whether the pair is swept: as Box2D decides, a dynamic body against what is not dynamic,
// and a bullet against everything; but never a body against a dynamic one that is far
// lighter and small (kLighter, kSmall). Box2D's pass would step such a pair on from their touch
// together, where the heavy one keeps nearly all its motion and pushes the light one on; putting
// the heavy one back for it instead stops a drawn line against every drop it meets, and each stop
// undoes what the solver did for the line's other contacts. So the light one is left to the solver.
bool SweptPair(const b2Body& mover, const b2Body& other, float small) {
  if (other.GetType() != b2_dynamicBody) return true;
  return (mover.IsBullet() || other.IsBullet()) && !PushedAside(other, mover, small);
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

namespace {

// A contact as seen from one of its bodies; solid when it is enabled and neither side is a
// trigger.
struct Sides {
  const b2Fixture* mine;
  const b2Fixture* theirs;
  int childMine, childTheirs;
  bool solid;
};

Sides SidesOf(const b2Contact& c, const b2Body& body) {
  const bool mineIsA = c.GetFixtureA()->GetBody() == &body;
  Sides s{mineIsA ? c.GetFixtureA() : c.GetFixtureB(), mineIsA ? c.GetFixtureB() : c.GetFixtureA(),
          mineIsA ? c.GetChildIndexA() : c.GetChildIndexB(),
          mineIsA ? c.GetChildIndexB() : c.GetChildIndexA(), false};
  s.solid = c.IsEnabled() && !s.mine->IsSensor() && !s.theirs->IsSensor();
  return s;
}

}  // namespace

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
    if (&other == m.caughtOn || !SweptPair(mover, other, kSmall * scale_)) continue;
    const Sides sides = SidesOf(*e->contact, mover);
    if (!sides.solid) continue;
    const b2Fixture &f = *sides.mine, &theirs = *sides.theirs;
    const int i = sides.childMine, j = sides.childTheirs;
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
        (!WasPutBack(other) || Approach(f, i, mine, theirs, j, sweepB) <= kSweepDistance * scale_))
      continue;
    hit = {out.t, &f, &theirs, i, j, mine, sweepB};
  }
  return hit;
}

namespace {

float InverseMass(const b2Body& b) {
  return b.GetType() == b2_dynamicBody && b.GetMass() > 0 ? 1 / b.GetMass() : 0;
}

// About the centre of mass; 0 for a body that does not turn.
float InverseInertia(const b2Body& b) {
  if (b.GetType() != b2_dynamicBody) return 0;
  const float inertia =
      b.GetInertia() - b.GetMass() * b2Dot(b.GetLocalCenter(), b.GetLocalCenter());
  return inertia > b2_epsilon ? 1 / inertia : 0;
}

// What the contact solver would do at the touch, once: the two stop going into each other
// where they meet, as an impulse shared by their masses, and keep their motion along it.
// Gives the normal there, to the mover, and the other's speed along it (0 without a touch).
std::pair<b2Vec2, float> StopAtTouch(b2Body& mover, const b2Fixture& mine, int childMine,
                                     const b2Transform& xfMine, b2Body& other,
                                     const b2Fixture& theirs, int childTheirs,
                                     const b2Transform& xfTheirs, b2Vec2 fallbackNormal) {
  const b2DistanceOutput out = Closest(mine, childMine, xfMine, theirs, childTheirs, xfTheirs);
  b2Vec2 n = out.pointA - out.pointB;  // to the mover
  if (n.Normalize() <= b2_epsilon) n = fallbackNormal;
  if (n.LengthSquared() == 0) return {n, 0};
  const b2Vec2 p = 0.5f * (out.pointA + out.pointB);
  const float theirSpeed = b2Dot(other.GetLinearVelocityFromWorldPoint(p), n);
  const float into = b2Dot(mover.GetLinearVelocityFromWorldPoint(p), n) - theirSpeed;
  if (into >= 0) return {n, theirSpeed};
  const float rm = b2Cross(p - mover.GetWorldCenter(), n);
  const float ro = b2Cross(p - other.GetWorldCenter(), n);
  const float k = InverseMass(mover) + InverseInertia(mover) * rm * rm + InverseMass(other) +
                  InverseInertia(other) * ro * ro;
  if (k <= 0) return {n, theirSpeed};
  const b2Vec2 impulse = (-into / k) * n;
  mover.ApplyLinearImpulse(impulse, p, true);
  if (other.GetType() == b2_dynamicBody) other.ApplyLinearImpulse(-impulse, p, true);
  return {n, theirSpeed};
}

}  // namespace

// Back to the pose of the first touch, whole: where the time of impact found the two apart.
// The move's rest is not slid on along the surface, which nothing would sweep; instead the
// motion into the surface stops there, as the contact would stop it, and the next step goes on
// along it.
void ContinuousSweep::PutBack(const Start& s, const Hit& hit) const {
  b2Body& mover = *s.body;
  const b2Sweep& mine = hit.sweepMine;
  const b2Sweep& theirs = hit.sweepTheirs;
  b2Transform at, other;
  mine.GetTransform(&at, hit.t);
  theirs.GetTransform(&other, hit.t);
  mover.SetTransform(at.p, (1 - hit.t) * mine.a0 + hit.t * mine.a);
  b2Vec2 back = -((mine.c - mine.c0) - (theirs.c - theirs.c0));
  if (back.Normalize() <= b2_epsilon) back.SetZero();
  b2Body& pusher = *const_cast<b2Fixture*>(hit.theirs)->GetBody();
  const auto [normal, speed] = StopAtTouch(mover, *hit.mine, hit.childMine, at, pusher, *hit.theirs,
                                           hit.childTheirs, other, back);
  // What game code moves keeps going for the rest of the step, and pushes the body before it
  // on, as far as nothing that cannot move is in the way.
  if (pusher.GetType() == b2_kinematicBody && speed > 0)
    CarryOn(mover, (1 - hit.t) * dt_ * speed * normal);
}

// Moves the body by `carry`, up to where it would first touch something that cannot move;
// it slides along what it already presses on.
void ContinuousSweep::CarryOn(b2Body& body, b2Vec2 carry) const {
  b2Sweep sweep;
  sweep.localCenter = body.GetLocalCenter();
  sweep.c0 = body.GetWorldCenter();
  sweep.a0 = sweep.a = body.GetAngle();
  sweep.alpha0 = 0;
  float t = 1;
  for (const b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
    const b2Body& other = *e->other;
    const Sides sides = SidesOf(*e->contact, body);
    if (other.GetType() != b2_staticBody || !sides.solid) continue;
    const b2Fixture &f = *sides.mine, &theirs = *sides.theirs;
    const int i = sides.childMine, j = sides.childTheirs;
    sweep.c = sweep.c0 + carry;
    b2TOIInput in;
    in.proxyA.Set(f.GetShape(), i);
    in.proxyB.Set(theirs.GetShape(), j);
    in.sweepA = sweep;
    in.sweepB = SweepOf(other, dt_);
    in.tMax = t;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    if (out.state == b2TOIOutput::e_separated) continue;
    if (out.t > 0) {
      t = std::min(t, out.t);
      continue;
    }
    // Pressed on it already: only the part of the carry along its surface is left.
    b2Transform xf, xfOther;
    sweep.GetTransform(&xf, 0);
    xfOther = other.GetTransform();
    const b2Vec2 n = Normal(f, i, xf, theirs, j, xfOther);
    carry -= std::min(0.0f, b2Dot(carry, n)) * n;
  }
  if (t <= 0 || carry.LengthSquared() == 0) return;
  body.SetTransform(body.GetPosition() + t * carry, body.GetAngle());
}

// Pushed out as Box2D's pass pushes a bullet out at the start of a step from what it is
// pressed into: its sub-step's position solve, at its rate and within its largest correction,
// with only the bullet moving (what it is swept against is taken not to give way). Each round takes
// every contact point once, from the poses the last round left, and the body moves no farther
// than one largest correction in all: a long line deep in something would otherwise add up a
// correction at each of its segments and come out on the far side of what lies beyond.
void ContinuousSweep::PressOut(b2Body& bullet, bool fromStaticOnly) {
  const b2Vec2 from = bullet.GetWorldCenter();
  for (int round = 0; round < kPressOutRounds; ++round) {
    bool moved = false;
    for (b2ContactEdge* e = bullet.GetContactList(); e; e = e->next) {
      b2Contact& c = *e->contact;
      const b2Fixture& a = *c.GetFixtureA();
      const b2Fixture& b = *c.GetFixtureB();
      // A squeezed body may have gone in during the step, before its contact touched.
      if (!c.IsEnabled() || (!fromStaticOnly && !c.IsTouching()) || a.IsSensor() || b.IsSensor() ||
          !(fromStaticOnly ? e->other->GetType() == b2_staticBody
                           : SweptPair(bullet, *e->other, kSmall * scale_)))
        continue;
      const b2Transform& xfA = a.GetBody()->GetTransform();
      const b2Transform& xfB = b.GetBody()->GetTransform();
      b2Manifold m;
      c.Evaluate(&m, xfA, xfB);
      if (m.pointCount == 0) continue;
      b2WorldManifold wm;
      wm.Initialize(&m, xfA, a.GetShape()->m_radius, xfB, b.GetShape()->m_radius);
      const float side = a.GetBody() == &bullet ? -1.0f : 1.0f;  // the normal runs from A to B
      for (int k = 0; k < m.pointCount; ++k) {
        if (wm.separations[k] >= -kPressed * scale_) continue;
        const float correction = b2Clamp(b2_toiBaumgarte * (wm.separations[k] + b2_linearSlop),
                                         -b2_maxLinearCorrection, 0.0f);
        const b2Vec2 r = wm.points[k] - bullet.GetWorldCenter();
        const float rn = b2Cross(r, wm.normal);
        const float im = InverseMass(bullet), ii = InverseInertia(bullet);
        const float k2 = im + ii * rn * rn;
        if (k2 <= 0) continue;
        const b2Vec2 push = (side * -correction / k2) * wm.normal;
        const b2Vec2 centre = bullet.GetWorldCenter() + im * push;
        const float angle = bullet.GetAngle() + ii * b2Cross(r, push);
        if ((centre - from).Length() > b2_maxLinearCorrection) return;
        bullet.SetTransform(centre - b2Mul(b2Rot(angle), bullet.GetLocalCenter()), angle);
        moved = true;
        ++pressedOut_;
      }
    }
    if (!moved) break;
  }
}

// What game code moves fast is swept as well: the bodies it reaches, moved or not, are swept
// against it, as Box2D's pass finds the impact of a kinematic body on a dynamic one.
void ContinuousSweep::AddPushed(float dt) {
  pushed_.clear();
  for (const b2Body* k : pushers_) {
    if (k->GetType() != b2_kinematicBody) continue;
    const float travel =
        dt * (k->GetLinearVelocity().Length() + std::fabs(k->GetAngularVelocity()) * BodyReach(*k));
    if (travel <= kSweepDistance * scale_) continue;
    for (const b2ContactEdge* e = k->GetContactList(); e; e = e->next)
      if (e->other->GetType() == b2_dynamicBody) pushed_.push_back(e->other);
  }
  if (pushed_.empty()) return;
  std::sort(pushed_.begin(), pushed_.end());
  pushed_.erase(std::unique(pushed_.begin(), pushed_.end()), pushed_.end());
  std::vector<const b2Body*> moving;
  for (const Mover& m : movers_) moving.push_back(m.start->body);
  std::sort(moving.begin(), moving.end());
  for (const b2Body* b : pushed_) {
    const Start* s = StartOf(*b);
    if (!s || std::binary_search(moving.begin(), moving.end(), b)) continue;
    Mover m{s};
    m.reach = BodyReach(*b);
    if (BoundsOf(*b, m.bounds)) movers_.push_back(m);
  }
}

bool ContinuousSweep::WasPutBack(const b2Body& body) const {
  return std::binary_search(putBackBodies_.begin(), putBackBodies_.end(), &body);
}

void ContinuousSweep::End(float dt) {
  swept_ = caught_ = pressedOut_ = 0;
  dt_ = dt;
  putBackBodies_.clear();
  movers_.clear();
  for (const Start& s : starts_) {
    const b2Body& b = *s.body;
    if (!b.IsAwake()) continue;
    const float turn = std::fabs(b.GetAngle() - s.angle);
    Mover m{&s};
    if (turn > 0) m.reach = BodyReach(b);
    const float travel = (b.GetWorldCenter() - s.centre).Length() + turn * m.reach;
    if (travel > kSweepDistance * scale_ && BoundsOf(b, m.bounds)) movers_.push_back(m);
  }
  AddPushed(dt);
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
  for (const Start& st : starts_)
    if (st.body->IsBullet() && st.body->IsAwake()) PressOut(*st.body);
  FreeSqueezed();
}

// A body pressed between what game code moves, or a heavy line, and something that cannot
// move has nowhere to go, and the solver's position fix pushes it into whichever of the two
// it is in less deep, a little each step, until it comes out on the far side of a wall or a
// peg. What cannot move is the one it must never pass: it is pushed out of that, left in the
// pusher, which pushes it aside the way it came. What game code moves squeezes anything; a
// heavy line squeezes the drops it pushes aside.
void ContinuousSweep::FreeSqueezed() {
  for (b2Body* pusher : pushers_) {
    const bool driven = pusher->GetType() == b2_kinematicBody;
    for (b2ContactEdge* e = pusher->GetContactList(); e; e = e->next) {
      b2Body& other = *e->other;
      if (other.GetType() != b2_dynamicBody ||
          (!driven && !PushedAside(other, *pusher, kSmall * scale_)))
        continue;
      PressOut(other, true);
    }
  }
}

}  // namespace pourly
