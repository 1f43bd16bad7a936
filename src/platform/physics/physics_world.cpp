/*
 * Wraps one Box2D world and the particle fluid that runs beside it, and turns their contacts into
 * hook calls on game objects. A fixed step pushes moved transforms in, steps the bodies and then
 * the fluid, writes poses back, and last sends out the contacts collected on the way. Contact
 * callbacks only queue events, because Box2D's world is locked while it steps; the hooks run from
 * Dispatch, when bodies may be created or destroyed again. Components join and leave the world
 * through Parts, which keeps the lists that a sync walks. Ray casts sync first and then take the
 * nearer of the Box2D hit and the fluid hit.
 */
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/continuous_sweep.h"
#include "platform/physics/internal/held_motion.h"
#include "platform/physics/internal/hinge_joint2d.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {
namespace {

// One queued contact. The colliders are held by Ref and looked up again at dispatch, since a hook
// of an earlier event may have destroyed either one.
struct ContactEvent {
  Ref<Collider2D> a, b;
  bool trigger = false;
  Vec2 point{};
  Vec2 relativeVelocity{};  // of b relative to a
};

// The smaller index goes in the high half, so both orders give one key: indices 7 and 3 yield 3 <<
// 32 | 7 either way. ForgetPairs takes the halves apart again, so the layout must match there.
uint64_t pairKey(const Collider2D& a, const Collider2D& b) {
  uint64_t ia = a.handle().index, ib = b.handle().index;
  return ia < ib ? (ia << 32 | ib) : (ib << 32 | ia);
}

// Calls `send` on every enabled component of the object, in component order; a
// component that throws is logged like any other hook.
template <class F>
void SendToObject(GameObject& go, const char* hook, F&& send) {
  Ref<GameObject> alive(&go);
  // The size is read again on each turn and the object checked, because a hook may add or remove
  // components or destroy the object itself.
  for (size_t i = 0; alive && i < go.components().size(); ++i) {
    Component* c = go.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    try {
      send(*c);
    } catch (const std::exception& e) {
      Log::Error(std::string("error in ") + c->type().name + "." + hook + " on " + go.path() +
                 ": " + e.what());
    }
  }
}

// The collider's object, then its body's object when that is another one.
template <class F>
void SendToSides(Collider2D& self, const char* hook, F&& send) {
  // The body is held by Ref because the hooks on the collider's own object run first and may
  // destroy it; the second send is then skipped.
  Ref<Rigidbody2D> body(self.attachedRigidbody());
  GameObject* bodyObject = body ? &body->gameObject() : nullptr;
  GameObject& own = self.gameObject();
  SendToObject(own, hook, send);
  if (body && bodyObject != &own) SendToObject(body->gameObject(), hook, send);
}

// Whether a component on the collider's object, or on its body's, has a contact hook at all:
// most contacts of a pour are between objects that nothing listens to.
bool Heard(const Collider2D& c) {
  auto listens = [](const GameObject& go) {
    // The enabled state is not looked at here: a disabled listener still gets the event queued,
    // and SendToObject passes it over if it is still disabled then.
    for (const auto& component : go.components())
      if (component->type().hearsContacts) return true;
    return false;
  };
  if (listens(c.gameObject())) return true;
  const Rigidbody2D* body = c.attachedRigidbody();
  return body && &body->gameObject() != &c.gameObject() && listens(body->gameObject());
}

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener,
                            b2ContactFilter,
                            b2DestructionListener,
                            ParticleContactSink {
  b2World world{b2Vec2(0.0f, -9.81f)};
  b2Body* ground = nullptr;
  CollisionMatrix matrix;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> standalone;
  // Colliders that asked for a Refresh while the lists were being walked; SyncTransforms empties
  // this after its loops.
  std::vector<Collider2D*> refresh;
  std::vector<HingeJoint2D*> waitingJoints;
  std::vector<ContactEvent> events;
  // Trades places with `events` at each dispatch, so both buffers keep their capacity and hooks
  // never grow the list being walked.
  std::vector<ContactEvent> dispatching;
  // Contact counts of collider pairs where a side has several fixtures, so that
  // such a pair begins once however many of its pieces touch.
  std::unordered_map<uint64_t, int> pairs;
  size_t lastEvents = 0;
  ContinuousSweep sweep;
  HeldMotion held;
  ParticleFluid fluid;

  // A drop of the fluid began to touch something: the same event as a Box2D contact's.
  void Began(Collider2D& drop, Collider2D& other, bool trigger, Vec2 point,
             Vec2 relativeVelocity) override {
    if (!Heard(drop) && !Heard(other)) return;
    events.push_back({&drop, &other, trigger, point, relativeVelocity});
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    // A fixture without a collider in its user data is under no layer rule and collides with
    // everything.
    if (!a || !b) return true;
    return matrix.Collides(CachedLayer(*a), CachedLayer(*b));
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    // The count goes up before the Heard test, so that it stays level with EndContact even for
    // pairs nobody listens to. With a two-piece collider the first touch makes it 1 and goes on,
    // the second makes it 2 and returns; once both have ended the entry is gone and the next touch
    // counts as a new beginning.
    if ((HasManyFixtures(*a) || HasManyFixtures(*b)) && ++pairs[pairKey(*a, *b)] != 1) return;
    if (!Heard(*a) && !Heard(*b)) return;
    ContactEvent e;
    e.a = a;
    e.b = b;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // Sensor contacts have no manifold points, so a trigger event falls back to the position of
    // B's body.
    b2Vec2 p = fb->GetBody()->GetPosition();
    if (!e.trigger && contact->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      p = wm.points[0];
    }
    b2Vec2 rel = fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                 fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
    e.point = {p.x, p.y};
    e.relativeVelocity = {rel.x, rel.y};
    events.push_back(e);
  }

  // A body went and took its joints with it.
  void SayGoodbye(b2Joint* joint) override {
    // Freeze joints made by Rigidbody2D carry no user data and are passed over here; the body
    // clears its own pointer to them.
    if (auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer)) hinge->Lost();
  }
  void SayGoodbye(b2Fixture*) override {}

  void EndContact(b2Contact* contact) override {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || !(HasManyFixtures(*a) || HasManyFixtures(*b))) return;
    auto it = pairs.find(pairKey(*a, *b));
    // The entry may already be missing, because ForgetPairs drops every count that involves a
    // collider.
    if (it != pairs.end() && --it->second <= 0) pairs.erase(it);
  }
};

Collider2D* PhysicsWorld::ColliderOf(const void* fixture) {
  auto* f = static_cast<b2Fixture*>(const_cast<void*>(fixture));
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
int PhysicsWorld::CachedLayer(const Collider2D& c) {
  return c.state_.layer;
}
bool PhysicsWorld::HasManyFixtures(const Collider2D& c) {
  return c.state_.fixtures.size() > 1;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.SetContactListener(impl_.get());
  impl_->world.SetContactFilter(impl_.get());
  impl_->world.SetDestructionListener(impl_.get());
  impl_->bodies.reserve(1024);
  impl_->events.reserve(1024);
  impl_->dispatching.reserve(1024);
  if (Engine::exists()) {
    try {
      // If reading the matrix throws, the assignment never happens and the default-built matrix
      // stays in use, as it does when there is no engine.
      impl_->matrix = CollisionMatrix::FromBuild(Engine::current().build(), "build list");
    } catch (const std::exception& e) {
      Log::Error(std::string(e.what()) + "; every layer collides with every other");
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Bodies still here belong to objects that outlive the engine's teardown order;
  // the world frees them with itself, without calling back.
  impl_->world.SetContactListener(nullptr);
  impl_->world.SetDestructionListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Current() {
  return Engine::current().system<PhysicsWorld>();
}

Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
  impl_->world.SetGravity({g.x, g.y});
}

const CollisionMatrix& PhysicsWorld::matrix() const {
  return impl_->matrix;
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size() + impl_->fluid.size();
}
const std::vector<Rigidbody2D*>& PhysicsWorld::bodies() const {
  return impl_->bodies;
}
size_t PhysicsWorld::contactEventsLastStep() const {
  return impl_->lastEvents;
}

// ---- what the module's components reach ----

b2World& PhysicsWorld::Parts::world() {
  return impl_.world;
}

ParticleFluid& PhysicsWorld::Parts::fluid() {
  return impl_.fluid;
}

HeldMotion& PhysicsWorld::Parts::held() {
  return impl_.held;
}

b2Body& PhysicsWorld::Parts::ground() {
  // Made on first use: a default body definition gives a static body at the origin, without
  // fixtures. Rigidbody2D anchors its freeze joints to it, and it lives as long as the world.
  if (!impl_.ground) {
    b2BodyDef def;
    impl_.ground = impl_.world.CreateBody(&def);
  }
  return *impl_.ground;
}

// ---- lists ----

// Lists with swap removal: each member keeps its own place for O(1) removal.
template <class T>
void PhysicsWorld::Parts::Enlist(std::vector<T*>& list, T& item) {
  // An item has room for one index, so it can be in only one of these lists at a time.
  item.state_.index = list.size();
  list.push_back(&item);
}

template <class T>
void PhysicsWorld::Parts::Delist(std::vector<T*>& list, T& item) {
  size_t i = item.state_.index;
  // The stored index may be stale or never set, so the slot must really hold this item; otherwise
  // the call does nothing.
  if (i >= list.size() || list[i] != &item) return;
  // Removing A from [A, B, C] moves C into slot 0, gives it index 0 and leaves [C, B]. The order
  // of the list is not kept.
  list[i] = list.back();
  list[i]->state_.index = i;
  list.pop_back();
}

void PhysicsWorld::Parts::AddBody(Rigidbody2D& body) {
  Enlist(impl_.bodies, body);
}
void PhysicsWorld::Parts::RemoveBody(Rigidbody2D& body) {
  Delist(impl_.bodies, body);
  // Needs the Box2D body still alive, so callers must come here before they destroy it, as
  // Rigidbody2D::OnDisable does.
  if (body.state_.body) impl_.held.Forget(*body.state_.body);
}
void PhysicsWorld::Parts::AddStandalone(Collider2D& c) {
  Enlist(impl_.standalone, c);
}

void PhysicsWorld::Parts::RemoveStandalone(Collider2D& c) {
  Delist(impl_.standalone, c);
  if (c.state_.ownBody) impl_.held.Forget(*c.state_.ownBody);
  // A queued refresh would otherwise be called on a collider that has left. The same collider may
  // be queued more than once, so all its entries go.
  auto& r = impl_.refresh;
  r.erase(std::remove(r.begin(), r.end(), &c), r.end());
}

void PhysicsWorld::Parts::ForgetPairs(Collider2D& c) {
  const uint64_t index = c.handle().index;
  for (auto it = impl_.pairs.begin(); it != impl_.pairs.end();) {
    if ((it->first >> 32) == index || (it->first & 0xffffffffu) == index)
      it = impl_.pairs.erase(it);
    else
      ++it;
  }
}

void PhysicsWorld::Parts::NeedsRefresh(Collider2D& c) {
  impl_.refresh.push_back(&c);
}

void PhysicsWorld::Parts::WaitForBodies(HingeJoint2D& joint) {
  // The flag keeps a joint from being listed twice and lets StopWaiting return without a search.
  if (joint.state_.waiting) return;
  joint.state_.waiting = true;
  impl_.waitingJoints.push_back(&joint);
}

void PhysicsWorld::Parts::StopWaiting(HingeJoint2D& joint) {
  if (!joint.state_.waiting) return;
  joint.state_.waiting = false;
  auto& v = impl_.waitingJoints;
  v.erase(std::remove(v.begin(), v.end(), &joint), v.end());
}

// ---- stepping ----

void PhysicsWorld::SyncTransforms() {
  auto& bodies = impl_->bodies;
  for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->PushIfMoved();
  impl_->fluid.ForEach([](void* owner, Vec2) { static_cast<Rigidbody2D*>(owner)->PushParticle(); });
  auto& standalone = impl_->standalone;
  for (size_t i = 0; i < standalone.size(); ++i) standalone[i]->CheckPlacement();
  // Colliders whose place in the tree changed find their body now, outside the loops.
  while (!impl_->refresh.empty()) {
    // Taken off the list before the call, so a Refresh that queues more work does not disturb the
    // loop.
    Collider2D* c = impl_->refresh.back();
    impl_->refresh.pop_back();
    c->Refresh();
  }
  // Joints come last, once bodies and colliders are up to date. One that cannot be built yet stays
  // listed and is tried again at the next sync.
  auto& joints = impl_->waitingJoints;
  for (size_t i = 0; i < joints.size();) {
    if (joints[i]->TryBuild()) {
      joints[i]->state_.waiting = false;
      // The last joint moves into this slot and has not been tried yet, so `i` stays where it is.
      joints[i] = joints.back();
      joints.pop_back();
    } else {
      ++i;
    }
  }
}

void PhysicsWorld::FixedStep(double dt) {
  // Must come before `held.Begin`: pushing a body that is frozen on every axis reports its motion
  // to HeldMotion instead of placing it directly.
  SyncTransforms();
  b2World& world = impl_->world;
  const bool swept = continuous == Continuous::Swept;
  world.SetContinuousPhysics(continuous == Continuous::Box2D);
  ParticleFluid& fluid = impl_->fluid;
  // Read once, so that BeforeBodies, the fluid's step and the write-back either all run or are all
  // left out.
  const bool pours = fluid.size() > 0;
  impl_->held.Begin(static_cast<float>(dt));
  if (pours) fluid.BeforeBodies(world);
  if (swept) impl_->sweep.Begin(world);
  world.Step(static_cast<float>(dt), velocityIterations, positionIterations);
  if (swept) impl_->sweep.End(static_cast<float>(dt));
  if (pours) fluid.Step(world, static_cast<float>(dt), gravity(), impl_->matrix, *impl_);
  impl_->held.End();
  auto& bodies = impl_->bodies;
  // PullPose also marks the transform as synced, so the next sync does not take the engine's own
  // write for a move by game code.
  for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->PullPose();
  if (pours)
    fluid.ForEach([](void* owner, Vec2 p) { static_cast<Rigidbody2D*>(owner)->PullParticle(p); });
  // Last, so that hooks see the poses of this step.
  Dispatch();
}

void PhysicsWorld::Dispatch() {
  impl_->lastEvents = impl_->events.size();
  if (impl_->events.empty()) return;
  // Events queued while hooks run land in the other list and wait for the next dispatch.
  impl_->dispatching.swap(impl_->events);
  for (const ContactEvent& e : impl_->dispatching) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    if (e.trigger) {
      SendToSides(*a, "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(*b); });
      // The hooks on the first side may have destroyed either collider, so both are looked up
      // again before the other side is told.
      if (!(a = e.a.get()) || !(b = e.b.get())) continue;
      SendToSides(*b, "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(*a); });
      continue;
    }
    auto seenFrom = [&](Collider2D& self, Collider2D& other, Vec2 rel) {
      Collision2D col;
      col.collider = &other;
      col.otherCollider = &self;
      col.rigidbody = other.attachedRigidbody();
      col.otherRigidbody = self.attachedRigidbody();
      // The other side is reported as its body's object when it has a body, even if the collider
      // sits on a child.
      col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
      col.transform = &col.gameObject->transform();
      col.relativeVelocity = rel;
      col.point = e.point;
      return col;
    };
    {
      Collision2D col = seenFrom(*a, *b, e.relativeVelocity);
      SendToSides(*a, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(col); });
    }
    if (!(a = e.a.get()) || !(b = e.b.get())) continue;
    // Each side gets the other's velocity relative to itself: if b came at (0, -3) seen from a,
    // then a's hooks get (0, -3) and b's get (0, 3).
    Collision2D col = seenFrom(*b, *a, Vec2{} - e.relativeVelocity);
    SendToSides(*b, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(col); });
  }
  impl_->dispatching.clear();
}

// ---- queries ----

namespace {

bool inMask(const Collider2D& c, int mask) {
  // Bit n of the mask stands for layer n: mask 8 lets through layer 3 only, and -1 lets through
  // layers 0 to 31. The cast to unsigned keeps the shift from dragging the sign bit along.
  return (static_cast<uint32_t>(mask) >> c.gameObject().layer()) & 1u;
}

struct StartInside : b2QueryCallback {
  b2Vec2 point;
  int mask;
  Collider2D* hit = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    // True goes on with the query, false ends it. The query only compares bounding boxes, so
    // TestPoint decides whether the point is really inside.
    if (!c || !inMask(*c, mask) || !f->TestPoint(point)) return true;
    hit = c;
    return false;
  }
};

struct Nearest : b2RayCastCallback {
  int mask;
  Collider2D* hit = nullptr;
  b2Vec2 point, normal;
  float fraction = 1;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    if (!c || !inMask(*c, mask)) return -1;  // ignore it and go on
    hit = c;
    point = p;
    normal = n;
    fraction = frac;
    // Box2D reports hits in no set order; returning the fraction cuts the ray there, so the last
    // hit accepted is the nearest.
    return frac;  // only nearer hits from here on
  }
};

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D out;
  const Vec2 dir = direction.normalized();
  // NaN needs its own test, since `distance < 0` is false for it. Infinity passes and is capped
  // further down.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || dir == Vec2{} ||
      std::isnan(distance) || distance < 0)
    return out;
  SyncTransforms();
  // A ray that starts inside a collider hits it where it starts.
  StartInside inside;
  inside.point = {origin.x, origin.y};
  inside.mask = layerMask;
  b2AABB box;
  box.lowerBound = {origin.x - 1e-4f, origin.y - 1e-4f};
  box.upperBound = {origin.x + 1e-4f, origin.y + 1e-4f};
  impl_->world.QueryAABB(&inside, box);
  if (inside.hit) {
    out.collider = inside.hit;
    out.point = origin;
    out.normal = Vec2{} - dir;
  } else {
    // Keeps the end point finite: with an infinite distance along (1, 0), the y part would be 0
    // times infinity, which is NaN. At distance 0 only the inside test above can hit.
    const float length = std::min(distance, 1e5f);
    if (length <= 0) return out;
    Nearest nearest;
    nearest.mask = layerMask;
    b2Vec2 p1{origin.x, origin.y};
    b2Vec2 p2{origin.x + dir.x * length, origin.y + dir.y * length};
    impl_->world.RayCast(&nearest, p1, p2);
    const ParticleFluid::Hit drop = impl_->fluid.Raycast(origin, origin + dir * length, layerMask);
    // Both fractions are measured along the same length and so compare directly; on a tie the
    // Box2D hit stays.
    if (drop.collider && (!nearest.hit || drop.fraction < nearest.fraction)) {
      nearest.hit = drop.collider;
      nearest.point = {drop.point.x, drop.point.y};
      nearest.normal = {drop.normal.x, drop.normal.y};
      nearest.fraction = drop.fraction;
    }
    if (!nearest.hit) return out;
    out.collider = nearest.hit;
    out.point = {nearest.point.x, nearest.point.y};
    out.normal = {nearest.normal.x, nearest.normal.y};
    out.fraction = nearest.fraction;
    // The direction has unit length, so a fraction of 0.25 on a ray of length 10 is a distance of
    // 2.5.
    out.distance = nearest.fraction * length;
  }
  out.rigidbody = out.collider->attachedRigidbody();
  out.transform = &out.collider->transform();
  return out;
}

}  // namespace pourly
