/*
 * Keeps a collider's Box2D fixtures in step with its component and transform. Refresh is the full
 * path: it detaches, looks for the owning body, falls back to a static body of the collider's own,
 * and builds fixtures from the pieces AppendShapes gives. RebuildFixtures keeps the body and
 * remakes just the shapes. On frame sync CheckPlacement compares the layer and the transform's
 * version with the last ones seen and picks between refiltering, moving, rebuilding and a full
 * refresh. On a drop of the fluid there are no fixtures, and AttachParticle takes their place.
 */
#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/internal/held_motion.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {
namespace {

// Below this the solver cannot resolve a side (its linear slop is 0.005), and a
// zero side would give no area to compute a mass from.
constexpr float kMinHalfExtent = 0.0025f;

// Counter-clockwise by `a` radians: (1, 0) turned by half of pi gives (0, 1).
Vec2 rotate(Vec2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Corners far enough apart for the solver to keep them, around some area.
bool solid(const b2Vec2* pts, int n) {
  if (n < 3) return false;
  float area2 = 0;
  for (int i = 0; i < n; ++i) {
    const b2Vec2& p = pts[i];
    const b2Vec2& q = pts[(i + 1) % n];
    // Shoelace sum, twice the signed area: a unit square gives 2 or -2 depending on which way its
    // corners run, hence the fabs at the end.
    area2 += p.x * q.y - q.x * p.y;
    for (int j = i + 1; j < n; ++j)
      if (b2DistanceSquared(p, pts[j]) < 4 * kMinHalfExtent * kMinHalfExtent) return false;
  }
  return std::fabs(area2) > 2e-5f;
}

// Wakes the body and whatever touches it: a moved or re-layered static collider
// would otherwise leave sleeping bodies where they were.
void wakeAround(b2Body* body) {
  body->SetAwake(true);
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// The tolerance grows with the value: about 1e-5 near 0 and about 1e-3 at 100, where a float
// itself is coarser.
bool nearly(float a, float b) {
  return std::fabs(a - b) <= 1e-5f * (1 + std::fabs(a));
}

}  // namespace

bool Collider2D::Placement::near(const Placement& o) const {
  return nearly(pos.x, o.pos.x) && nearly(pos.y, o.pos.y) && nearly(angle, o.angle) &&
         nearly(scale.x, o.scale.x) && nearly(scale.y, o.scale.y);
}

// ---- settings ----

void Collider2D::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : state_.fixtures) f->SetSensor(trigger);
  // A drop has no fixtures to flag; attaching again hands the fluid this collider, or null for a
  // trigger.
  if (OnParticle()) AttachParticle();
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  for (b2Fixture* f : state_.fixtures) f->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : state_.fixtures) f->SetRestitution(bounciness);
}

void Collider2D::SetDensity(float density) {
  density_ = density;
  for (b2Fixture* f : state_.fixtures) f->SetDensity(density);
  // Box2D does not recompute a body's mass when a fixture's density changes, so the owner is told
  // to.
  if (state_.owner) state_.owner->ApplyMass();
}

void Collider2D::ShapeChanged() {
  // The own body is asked about as well: a standalone collider whose outline had collapsed keeps
  // its body with no fixtures on it, and a new shape must still get through.
  if (!state_.fixtures.empty() || state_.ownBody || OnParticle()) RebuildFixtures();
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  if (OnParticle()) {
    const Vec2 at = state_.owner->position();
    return Vec2::Distance(at, p) <= ParticleRadius();
  }
  for (b2Fixture* f : state_.fixtures)
    if (f->TestPoint({p.x, p.y})) return true;
  return false;
}

// ---- life cycle ----

void Collider2D::OnEnable() {
  // Set before Refresh, since WantsFixtures turns down a collider that is not hooked.
  state_.hooked = true;
  state_.t = &transform();
  Refresh();
}

void Collider2D::OnDisable() {
  state_.hooked = false;
  Detach();
}

// The engine updates activeInHierarchy top-down, so while a tree is switched off
// the flags below are not yet current: look at the chain itself.
bool Collider2D::WantsFixtures() const {
  if (!state_.hooked || !enabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!go.activeSelf() || go.destroyPending()) return false;
  }
  return true;
}

// The search starts at this object and passes over disabled bodies, so a collider can belong to a
// body further up. It ends at the first enabled one even if that is not made yet; the answer is
// then null, and Refresh gives the collider a static body of its own meanwhile.
Rigidbody2D* Collider2D::FindOwnerBody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
    if (!rb || !rb->enabled()) continue;
    // A body that is not made yet collects its colliders when it is.
    return rb->state_.body || rb->state_.particle ? rb : nullptr;
  }
  return nullptr;
}

// Reads state_.owner, which must be set first. With no owner, or on the body's own object,
// position and angle stay zero because the body itself carries them, and only the scale counts.
Collider2D::Placement Collider2D::ComputePlacement() const {
  Placement p;
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  p.scale = {s.x, s.y};
  Rigidbody2D* rb = state_.owner;
  if (!rb || &rb->gameObject() == &gameObject()) return p;
  const Transform& bt = rb->transform();
  const float bodyAngle = bt.rotation().angleZ();
  // The world offset is turned back into the body's frame: with the body at (2, 0) turned 90
  // degrees and the collider at (2, 1), the difference (0, 1) becomes (1, 0).
  p.pos = rotate((t.position() - bt.position()).xy(), -bodyAngle);
  p.angle = t.rotation().angleZ() - bodyAngle;
  return p;
}

void Collider2D::Refresh() {
  Detach();
  if (!WantsFixtures()) return;
  PhysicsWorld& world = PhysicsWorld::Current();
  // Remembered so that Detach cleans up in the world the fixtures were made in, even if another
  // has become current.
  state_.world = &world;
  state_.layer = gameObject().layer();
  if (Rigidbody2D* rb = FindOwnerBody()) {
    state_.owner = rb;
    state_.onBodyObject = &rb->gameObject() == &gameObject();
    // Joins the owner's list before attaching: AttachParticle looks at the front of that list to
    // see whether this collider is the drop's circle.
    rb->AddCollider(*this);
    if (rb->state_.particle)
      AttachParticle();
    else
      CreateFixtures(rb->state_.body);
    rb->ApplyMass();
  } else {
    const Transform& t = transform();
    Vec3 p = t.position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = t.rotation().angleZ();
    state_.ownBody = world.parts().world().CreateBody(&def);
    world.parts().AddStandalone(*this);
    CreateFixtures(state_.ownBody);
  }
  MarkSynced();
}

void Collider2D::Detach() {
  if (state_.owner) {
    Rigidbody2D* rb = state_.owner;
    if (rb->state_.particle)
      state_.world->parts().fluid().SetCollider(rb->state_.particle, nullptr, 0, 0);
    DestroyFixtures();
    state_.owner = nullptr;
    rb->RemoveCollider(*this);
    rb->ApplyMass();
    state_.onBodyObject = false;
  } else if (state_.ownBody) {
    // DestroyBody would free the fixtures too, but would leave their pointers in state_.fixtures.
    DestroyFixtures();
    state_.world->parts().RemoveStandalone(*this);
    state_.world->parts().world().DestroyBody(state_.ownBody);
    state_.ownBody = nullptr;
  }
}

void Collider2D::CreateFixtures(b2Body* body) {
  state_.placement = ComputePlacement();
  const Placement& pl = state_.placement;
  std::vector<ShapeGeometry> shapes;
  AppendShapes(shapes);
  // Mirrored by a negative scale: corners run the other way round.
  const bool mirrored = pl.scale.x * pl.scale.y < 0;
  auto place = [&](Vec2 v) {
    // Scale, then turn, then shift: (1, 0) at scale (2, 1), a quarter turn and position (0, 3)
    // goes to (2, 0), (0, 2) and ends at (0, 5).
    return pl.pos + rotate({v.x * pl.scale.x, v.y * pl.scale.y}, pl.angle);
  };
  b2FixtureDef def;
  def.friction = friction_;
  def.restitution = bounciness_;
  def.density = density_;
  def.isSensor = isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (const ShapeGeometry& g : shapes) {
    // CreateFixture copies the shape, so these locals need to live only until that call.
    b2PolygonShape polygon;
    b2CircleShape circle;
    if (g.kind == ShapeGeometry::Kind::Box) {
      Vec2 c = place(g.center);
      float hx = std::max(g.half.x * std::fabs(pl.scale.x), kMinHalfExtent);
      float hy = std::max(g.half.y * std::fabs(pl.scale.y), kMinHalfExtent);
      polygon.SetAsBox(hx, hy, {c.x, c.y}, pl.angle);
      def.shape = &polygon;
    } else if (g.kind == ShapeGeometry::Kind::Circle) {
      Vec2 c = place(g.center);
      // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (1, 3)
      // gives 1.5.
      float r = g.radius * std::max(std::fabs(pl.scale.x), std::fabs(pl.scale.y));
      circle.m_p.Set(c.x, c.y);
      circle.m_radius = std::max(r, kMinHalfExtent);
      def.shape = &circle;
    } else {
      b2Vec2 pts[b2_maxPolygonVertices];
      const int n = std::min<int>(static_cast<int>(g.points.size()), b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i) {
        // Reading the corners backwards restores their winding. Two negative scales need no such
        // thing: together they are a half turn.
        Vec2 v = place(g.points[mirrored ? n - 1 - i : i]);
        pts[i].Set(v.x, v.y);
      }
      // Scaled down to nothing: the solver would weld the corners and make up a box.
      if (!solid(pts, n)) continue;
      polygon.Set(pts, n);
      def.shape = &polygon;
    }
    state_.fixtures.push_back(body->CreateFixture(&def));
  }
}

void Collider2D::DestroyFixtures() {
  if (state_.fixtures.empty()) return;
  b2Body* body = state_.fixtures.front()->GetBody();
  if (state_.fixtures.size() > 1 && state_.world) state_.world->parts().ForgetPairs(*this);
  // Fixtures go while the list still counts them all: contact ends are matched on it.
  for (b2Fixture* f : state_.fixtures) body->DestroyFixture(f);
  state_.fixtures.clear();
}

// Does not look for a new owner; CheckPlacement makes sure the present one still fits before it
// calls this.
void Collider2D::RebuildFixtures() {
  if (!state_.owner && !state_.ownBody) return;
  if (OnParticle()) {
    AttachParticle();
    MarkSynced();
    return;
  }
  b2Body* body = state_.owner ? state_.owner->state_.body : state_.ownBody;
  DestroyFixtures();
  CreateFixtures(body);
  if (state_.owner) state_.owner->ApplyMass();
  MarkSynced();
}

// ---- frame sync ----

void Collider2D::MarkSynced() {
  state_.syncedVersion = transform().version();
  state_.layer = gameObject().layer();
}

void Collider2D::CheckPlacement() {
  const Transform& t = transform();
  // Asked before the version test, so that a new layer gets through on a transform that has not
  // moved.
  if (gameObject().layer() != state_.layer) {
    state_.layer = gameObject().layer();
    if (OnParticle())
      state_.world->parts().fluid().SetLayer(state_.owner->state_.particle, state_.layer);
    for (b2Fixture* f : state_.fixtures) f->Refilter();
    if (!state_.fixtures.empty()) wakeAround(state_.fixtures.front()->GetBody());
  }
  if (t.version() == state_.syncedVersion) return;
  state_.syncedVersion = t.version();
  // A changed version can also mean a new parent. The fixtures then belong to another body, and
  // remaking them on the old one would not do.
  if (FindOwnerBody() != state_.owner) {
    state_.world->parts().NeedsRefresh(*this);
    return;
  }
  if (b2Body* own = state_.ownBody) {
    const Vec3 p = t.position();
    const float angle = t.rotation().angleZ();
    // A change that leaves position and angle alone, such as a new scale, must not turn the static
    // body kinematic.
    if (p.x != own->GetPosition().x || p.y != own->GetPosition().y || angle != own->GetAngle()) {
      // Moved by game code: from now on it moves as a kinematic body (held_motion.h).
      if (own->GetType() == b2_staticBody) own->SetType(b2_kinematicBody);
      state_.world->parts().held().Moved(*own, {p.x, p.y}, angle);
    }
    wakeAround(own);
  }
  // Fixtures travel with their body, so they are remade only when the collider shifted within its
  // frame or was rescaled. For a standalone collider only the scale can differ here.
  if (!ComputePlacement().near(state_.placement)) RebuildFixtures();
}

}  // namespace pourly
