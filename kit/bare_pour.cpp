#include "kit/bare_pour.h"

#include <algorithm>

#include "platform/core/fnv_hash.h"
#include "platform/core/random.h"
#include "platform/physics/continuous_sweep.h"

namespace pourly::kit {
namespace {

// What the engine's transforms report for these poses, bit for bit: a turn goes through a
// quaternion, and a child's collider sits at its world place less its body's.
float TurnOf(float degrees) {
  return Quat::Euler({0, 0, degrees}).angleZ();
}
b2Vec2 OnBody(Vec2 body, Vec2 local, float scale) {
  const Vec2 p = (body + local) - body;
  return {p.x * scale, p.y * scale};
}

// Box2D's defaults where the engine's differ: every body it makes turns with a little drag.
b2Body* MakeBody(b2World& world, b2BodyType type, Vec2 at, float scale, float angle = 0) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(at.x * scale, at.y * scale);
  def.angle = angle;
  if (type != b2_staticBody) def.angularDamping = 0.05f;
  return world.CreateBody(&def);
}

void AddFixture(b2Body* body, const b2Shape& shape, float friction = 0.4f, bool sensor = false) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.friction = friction;
  def.isSensor = sensor;
  body->CreateFixture(&def);
}

void AddBox(b2Body* body, Vec2 size, float scale, b2Vec2 center = {0, 0}, float angle = 0,
            bool sensor = false) {
  b2PolygonShape box;
  box.SetAsBox(std::max(size.x * 0.5f, 0.0025f) * scale, std::max(size.y * 0.5f, 0.0025f) * scale,
               center, angle);
  AddFixture(body, box, 0.4f, sensor);
}

void AddCircle(b2Body* body, float radius, float scale, float friction = 0.4f) {
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 0.0025f) * scale;
  AddFixture(body, circle, friction);
}

// A set mass keeps the fixtures' centre of mass and scales their inertia.
void Weigh(b2Body* body, float mass) {
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  const float m0 = md.mass;
  const float m = std::max(mass, 1e-4f);
  float centreInertia = md.I - m0 * b2Dot(md.center, md.center);
  centreInertia *= m / m0;
  md.mass = m;
  md.I = centreInertia + m * b2Dot(md.center, md.center);
  body->SetMassData(&md);
}

}  // namespace

PoseSum PosesOf(const b2World& world) {
  PoseSum sum;
  pourly::Fnv1a<uint64_t> fnv;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    fnv.Add(b->GetPosition().x);
    fnv.Add(b->GetPosition().y);
    fnv.Add(b->GetAngle());
    sum.x += b->GetPosition().x;
    sum.y += b->GetPosition().y;
    ++sum.bodies;
  }
  sum.hash = fnv.value();
  return sum;
}

BarePour::BarePour(const PourWorld& w, LineSweep sweep, float lengthScale)
    : w_(w),
      sweep_(sweep),
      scale_(lengthScale),
      world_({w.gravity.x * lengthScale, w.gravity.y * lengthScale}),
      sweeper_(lengthScale),
      random_(w.seed),
      made_(w.taps.size(), 0) {
  Build();
}

void BarePour::Build() {
  const float s = scale_;
  for (const BoxPiece& b : w_.statics)
    AddBox(MakeBody(world_, b2_staticBody, b.pos, s, TurnOf(b.angleDeg)), b.size, s);
  AddCircle(MakeBody(world_, b2_staticBody, w_.peg, s), w_.pegRadius, s);

  b2Body* glass = MakeBody(world_, b2_dynamicBody, w_.glass, s);
  for (const BoxPiece& b : w_.glassParts)
    AddBox(glass, b.size, s, OnBody(w_.glass, b.pos, s), TurnOf(b.angleDeg));
  AddBox(glass, w_.glassTrigger.size, s, OnBody(w_.glass, w_.glassTrigger.pos, s), 0, true);
  Weigh(glass, w_.glassMass);

  b2Body* bumper = MakeBody(world_, b2_dynamicBody, w_.bumper, s);
  bumper->SetGravityScale(0);
  bumper->SetLinearDamping(w_.bumperDrag);
  AddCircle(bumper, w_.bumperRadius, s);
  Weigh(bumper, w_.bumperMass);

  for (const LinePiece& l : w_.lines) {
    b2Body* line = MakeBody(world_, b2_dynamicBody, {0, 0}, s);
    line->SetBullet(true);
    const float angle = TurnOf(LineAngle(l) * kRad2Deg);
    for (int i = 0; i < l.segments; ++i)
      AddBox(line, {SegmentLength(l), PourWorld::kLineThickness}, s,
             OnBody({0, 0}, SegmentMid(l, i), s), angle);
    Weigh(line, LineMass(l));
  }
}

void BarePour::Frame() {
  // The engine pushes a moved transform into its body just before the step.
  for (const Move& m : moves_) {
    m.body->SetTransform(m.to, 0);
    m.body->SetAwake(true);
  }
  moves_.clear();
  const bool own = sweep_ == LineSweep::AsTheEngine;
  world_.SetContinuousPhysics(!own);
  if (own) sweeper_.Begin(world_);
  world_.Step(w_.step, w_.velocityIterations, w_.positionIterations);
  if (own) sweeper_.End(w_.step);
  Pour();
}

// Each tap, in scene order: a copy of the template where the template stands, pushed by the
// tap's force, then placed at the tap's mouth with its jitter.
void BarePour::Pour() {
  for (size_t t = 0; t < w_.taps.size(); ++t) {
    if (made_[t] >= PourWorld::kPerTap) continue;
    const TapPiece& tap = w_.taps[t];
    b2Body* p = MakeBody(world_, b2_dynamicBody, w_.particleOrigin, scale_);
    AddCircle(p, w_.radius, scale_, w_.friction);
    Weigh(p, w_.mass);
    p->ApplyForceToCenter({tap.force.x * scale_, tap.force.y * scale_}, true);
    const float x = DrawInRange(random_, tap.mouth.x - 0.001f, tap.mouth.x + 0.001f);
    const float y = DrawInRange(random_, tap.mouth.y - 0.001f, tap.mouth.y + 0.001f);
    moves_.push_back({p, {x * scale_, y * scale_}});
    ++made_[t];
    ++poured_;
  }
}

}  // namespace pourly::kit
