#include "platform/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/internal/held_motion.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"

namespace pourly {
namespace {

b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// A dynamic body frozen on every axis is one that only game code moves: Box2D keeps it as a
// kinematic body, which nothing pushes and which meets others with the motion game code gives
// it (held_motion.h).
b2BodyType B2Type(const Rigidbody2D& rb) {
  return rb.heldStill() ? b2_kinematicBody : toB2(rb.bodyType());
}

// A root, or a child of a root that is neither turned nor scaled (the fluid's parent):
// its local pose is its world pose, less the parent's position.
bool UnderPlainRoot(const Transform& t) {
  const Transform* parent = t.parent();
  if (!parent) return true;
  if (parent->parent()) return false;
  const Quat q = parent->localRotation();
  const Vec3 s = parent->localScale();
  return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
}

float Wrap360(float degrees) {
  float d = degrees - 360.0f * std::floor(degrees / 360.0f);
  return d >= 360.0f ? 0.0f : d;
}

// Writes a body's pose back, turned by the rotation Box2D holds (`q`, its cosine and sine).
// Under a plain root the local pose is set directly, in one change: the general path walks the
// parents and decomposes the rotation into Euler angles, which for a pour of hundreds of rolling
// particles costs more than the rest of the engine's frame.
void WritePose(Transform& t, bool moved, Vec3 p, bool turned, float radians, const b2Rot& q) {
  const Quat turn = Quat::FromCosSinZ(q.c, q.s);
  if (!UnderPlainRoot(t)) {
    if (moved) t.SetPosition(p);
    if (turned) t.SetRotation(turn);
    return;
  }
  const Transform* parent = t.parent();
  const Vec3 local = parent ? p - parent->localPosition() : p;
  if (turned)
    t.SetLocalPoseZ(moved ? local : t.localPosition(), turn, Wrap360(radians * kRad2Deg));
  else
    t.SetLocalPosition(local);
}

}  // namespace

void Rigidbody2D::Describe(Describer<Rigidbody2D>& d) {
  d.field("bodyType", &Rigidbody2D::bodyType_)
      .field("gravityScale", &Rigidbody2D::gravityScale_)
      .field("useAutoMass", &Rigidbody2D::useAutoMass_)
      .field("mass", &Rigidbody2D::mass_)
      .field("linearDrag", &Rigidbody2D::linearDrag_)
      .field("angularDrag", &Rigidbody2D::angularDrag_)
      .field("collisionDetectionMode", &Rigidbody2D::collisionDetection_)
      .field("simulated", &Rigidbody2D::simulated_)
      .field("solver", &Rigidbody2D::solver_)
      .field("freezePositionX", &Rigidbody2D::freezeX_)
      .field("freezePositionY", &Rigidbody2D::freezeY_)
      .field("freezeRotation", &Rigidbody2D::freezeRotation_)
      .field("velocity", &Rigidbody2D::velocity_)
      .field("angularVelocity", &Rigidbody2D::angularVelocity_);
}

// ---- life cycle ----

void Rigidbody2D::OnEnable() {
  if (state_.body || state_.particle) return;
  if (WantsParticle()) return EnableParticle();
  PhysicsWorld& world = PhysicsWorld::Current();
  Transform& t = transform();
  Vec3 p = t.position();
  b2BodyDef def;
  def.type = B2Type(*this);
  def.position.Set(p.x, p.y);
  def.angle = t.rotation().angleZ();
  def.gravityScale = gravityScale_;
  def.linearDamping = linearDrag_;
  def.angularDamping = angularDrag_;
  // Box2D's bullet flag marks a body the sweep checks against everything (continuous_sweep.h).
  def.bullet = collisionDetection_ == CollisionDetectionMode2D::Continuous;
  def.enabled = simulated_;
  def.fixedRotation = freezeRotation_;
  def.linearVelocity.Set(velocity_.x, velocity_.y);
  def.angularVelocity = angularVelocity_ * kDeg2Rad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  state_.world = &world;
  state_.t = &t;
  state_.body = world.parts().world().CreateBody(&def);
  state_.lastPos = {p.x, p.y};
  state_.lastAngle = def.angle;
  state_.z = p.z;
  state_.syncedVersion = t.version();
  world.parts().AddBody(*this);
  Collect(gameObject(), true);
  ApplyMass();
  UpdateFreeze();
  if (state_.pendingForce != Vec2{}) {
    AddForce(state_.pendingForce);
    state_.pendingForce = {};
  }
}

void Rigidbody2D::Collect(GameObject& go, bool isRoot) {
  if (!isRoot) {
    if (auto* rb = go.GetComponent<Rigidbody2D>(); rb && rb->enabled()) return;
  }
  for (Collider2D* c : go.GetComponents<Collider2D>())
    if (c->WantsFixtures() && c->attachedRigidbody() != this) c->Refresh();
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), false);
}

void Rigidbody2D::OnDisable() {
  if (state_.particle) {
    velocity_ = velocity();
    return DisableParticle();
  }
  if (!state_.body) return;
  // Keep what a later enable should start from.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  auto colliders = std::move(state_.colliders);
  state_.colliders.clear();
  for (Collider2D* c : colliders) c->Detach();
  state_.world->parts().RemoveBody(*this);
  state_.freeze = nullptr;  // goes with the body
  state_.world->parts().world().DestroyBody(state_.body);
  state_.body = nullptr;
  // Colliders below that stay switched on move to a body further up, or their own.
  for (Collider2D* c : colliders)
    if (c->WantsFixtures()) c->Refresh();
}

void Rigidbody2D::AddCollider(Collider2D& c) {
  state_.colliders.push_back(&c);
}

void Rigidbody2D::RemoveCollider(Collider2D& c) {
  auto& v = state_.colliders;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == &c) {
      v.erase(v.begin() + static_cast<long>(i));
      return;
    }
}

// ---- settings ----

void Rigidbody2D::ApplyMass() {
  if (state_.particle) return state_.world->parts().fluid().SetMass(state_.particle, mass_);
  b2Body* b = state_.body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  // Box2D 2.4 leaves a body without mass-giving colliders at mass 0, which neither
  // falls nor can be pushed; such a body weighs 1 here, as a fresh body does.
  if (md.mass <= 0) {
    md.mass = useAutoMass_ ? 1.0f : std::max(mass_, 1e-4f);
    md.I = 0;
    b->SetMassData(&md);
    return;
  }
  if (useAutoMass_) return;
  // A set mass keeps the colliders' centre of mass and scales their inertia.
  const float m0 = md.mass;
  const float m = mass_ > 1e-4f ? mass_ : 1e-4f;
  float centreInertia = md.I - m0 * b2Dot(md.center, md.center);
  if (m0 > 0) centreInertia *= m / m0;
  md.mass = m;
  md.I = centreInertia + m * b2Dot(md.center, md.center);
  b->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  // A drop that stops being dynamic becomes a Box2D body, and back.
  if (state_.particle || (state_.body && WantsParticle())) {
    OnDisable();
    OnEnable();
    return;
  }
  if (!state_.body) return;
  state_.body->SetType(B2Type(*this));
  ApplyMass();
  UpdateFreeze();
}

bool Rigidbody2D::heldStill() const {
  return bodyType_ == RigidbodyType2D::Dynamic && freezeX_ && freezeY_ && freezeRotation_;
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (state_.particle) state_.world->parts().fluid().SetGravityScale(state_.particle, scale);
  if (state_.body) {
    state_.body->SetGravityScale(scale);
    state_.body->SetAwake(true);
  }
}

void Rigidbody2D::SetUseAutoMass(bool on) {
  if (on == useAutoMass_) return;
  if (!on) mass_ = mass();
  useAutoMass_ = on;
  ApplyMass();
}

float Rigidbody2D::mass() const {
  if (state_.particle) return state_.world->parts().fluid().mass(state_.particle);
  if (state_.body && state_.body->GetType() == b2_dynamicBody) return state_.body->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float mass) {
  if (useAutoMass_) return;
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (state_.particle) state_.world->parts().fluid().SetLinearDrag(state_.particle, drag);
  if (state_.body) state_.body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (state_.body) state_.body->SetAngularDamping(drag);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  collisionDetection_ = mode;
  if (state_.body) state_.body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::SetSimulated(bool on) {
  simulated_ = on;
  if (state_.particle) state_.world->parts().fluid().SetSimulated(state_.particle, on);
  if (state_.body) state_.body->SetEnabled(on);
}

void Rigidbody2D::SetConstraints(bool freezeX, bool freezeY, bool freezeRotation) {
  freezeX_ = freezeX;
  freezeY_ = freezeY;
  freezeRotation_ = freezeRotation;
  if (!state_.body) return;
  if (state_.body->GetType() != B2Type(*this)) state_.body->SetType(B2Type(*this));
  state_.body->SetFixedRotation(freezeRotation);
  ApplyMass();
  UpdateFreeze();
}

void Rigidbody2D::UpdateFreeze() {
  b2Body* b = state_.body;
  if (state_.freeze) {
    b->GetWorld()->DestroyJoint(state_.freeze);
    state_.freeze = nullptr;
  }
  if ((!freezeX_ && !freezeY_) || b->GetType() != b2_dynamicBody) return;
  b2Body& ground = state_.world->parts().ground();
  const b2Vec2 at = b->GetPosition();
  if (freezeX_ && freezeY_) {
    b2RevoluteJointDef def;
    def.Initialize(&ground, b, at);
    state_.freeze = b->GetWorld()->CreateJoint(&def);
  } else {
    // A point-on-line joint with no spring: free along the axis that is not frozen.
    b2WheelJointDef def;
    def.Initialize(&ground, b, at, freezeX_ ? b2Vec2(0, 1) : b2Vec2(1, 0));
    state_.freeze = b->GetWorld()->CreateJoint(&def);
  }
}

// ---- motion ----

Vec2 Rigidbody2D::velocity() const {
  if (state_.particle) return state_.world->parts().fluid().velocity(state_.particle);
  if (!state_.body) return velocity_;
  b2Vec2 v = state_.body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (state_.particle) state_.world->parts().fluid().SetVelocity(state_.particle, v);
  if (state_.body && !heldStill()) state_.body->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  if (!state_.body) return angularVelocity_;
  return state_.body->GetAngularVelocity() * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (freezeRotation_ || heldStill()) return;
  angularVelocity_ = degreesPerSecond;
  if (state_.body) state_.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (state_.particle) {
    ParticleFluid& fluid = state_.world->parts().fluid();
    if (mode == ForceMode2D::Force)
      fluid.AddForce(state_.particle, force);
    else
      fluid.AddImpulse(state_.particle, force);
    return;
  }
  if (!state_.body) {
    if (mode == ForceMode2D::Force) state_.pendingForce = state_.pendingForce + force;
    return;
  }
  if (mode == ForceMode2D::Force)
    state_.body->ApplyForceToCenter({force.x, force.y}, true);
  else
    state_.body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

Vec2 Rigidbody2D::position() const {
  if (state_.particle) return state_.world->parts().fluid().position(state_.particle);
  if (!state_.body) return transform().position().xy();
  b2Vec2 p = state_.body->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (!state_.body) return transform().rotation().angleZ() * kRad2Deg;
  return state_.body->GetAngle() * kRad2Deg;
}

bool Rigidbody2D::IsAwake() const {
  return state_.particle || (state_.body && state_.body->IsAwake());
}

void Rigidbody2D::WakeUp() {
  if (state_.body) state_.body->SetAwake(true);
}

// ---- frame sync ----

void Rigidbody2D::PushIfMoved() {
  Transform& t = *state_.t;
  const uint32_t version = t.version();
  if (version != state_.syncedVersion) {
    state_.syncedVersion = version;
    Vec3 p = t.position();
    float a = t.rotation().angleZ();
    state_.z = p.z;
    if (p.x != state_.lastPos.x || p.y != state_.lastPos.y || a != state_.lastAngle) {
      b2Body* b = state_.body;
      if (heldStill())
        state_.world->parts().held().Moved(*b, {p.x, p.y}, a);
      else
        b->SetTransform({p.x, p.y}, a);
      // A moved static body would leave what rests on it asleep in mid-air.
      if (b->GetType() != b2_staticBody)
        b->SetAwake(true);
      else
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
      state_.lastPos = {p.x, p.y};
      state_.lastAngle = a;
      if (state_.freeze) UpdateFreeze();  // frozen where game code put it
    }
    for (size_t i = 0; i < state_.colliders.size(); ++i) state_.colliders[i]->CheckPlacement();
    return;
  }
  // Colliders below the body may have moved on their own; any may have changed layer.
  const int layer = gameObject().layer();
  for (size_t i = 0; i < state_.colliders.size(); ++i) {
    Collider2D* c = state_.colliders[i];
    const auto& cs = c->state_;
    if (cs.onBodyObject
            ? cs.layer != layer
            : cs.syncedVersion != cs.t->version() || cs.layer != c->gameObject().layer())
      c->CheckPlacement();
  }
}

void Rigidbody2D::PullPose() {
  b2Body* b = state_.body;
  if (b->GetType() == b2_staticBody) return;
  const b2Vec2 p = b->GetPosition();
  const float a = b->GetAngle();
  const bool moved = p.x != state_.lastPos.x || p.y != state_.lastPos.y;
  const bool turned = a != state_.lastAngle;
  if (!moved && !turned) return;
  WritePose(*state_.t, moved, {p.x, p.y, state_.z}, turned, a, b->GetTransform().q);
  state_.lastPos = {p.x, p.y};
  state_.lastAngle = a;
  MarkSynced();
}

void Rigidbody2D::PullParticle(Vec2 p) {
  if (p.x == state_.lastPos.x && p.y == state_.lastPos.y) return;
  WritePose(*state_.t, true, {p.x, p.y, state_.z}, false, 0, b2Rot(0));
  state_.lastPos = p;
  MarkSynced();
}

void Rigidbody2D::MarkSynced() {
  const uint32_t version = state_.t->version();
  state_.syncedVersion = version;
  for (Collider2D* c : state_.colliders) {
    auto& cs = c->state_;
    cs.syncedVersion = cs.onBodyObject ? version : cs.t->version();
  }
}

}  // namespace pourly
