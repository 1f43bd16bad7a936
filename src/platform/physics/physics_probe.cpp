/*
 * Walks Box2D's body, contact and fixture lists and the particle fluid, and hands what it finds to
 * the caller's callbacks during the walk, storing nothing. Box2D fixtures lead back to game
 * colliders through their user data, and a fixture without a collider is passed over wherever
 * colliders are reported. Queries about one Rigidbody2D go through its Box2D body and fall back to
 * a plain answer when it has none.
 */
#include "platform/physics/physics_probe.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/continuous_sweep.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {
namespace {

// The const_cast is there because Box2D's GetUserData is not a const method; the fixture is only
// read.
const Collider2D* ColliderOf(const b2Fixture& f) {
  return reinterpret_cast<const Collider2D*>(const_cast<b2Fixture&>(f).GetUserData().pointer);
}

// The deepest point of the pair's manifold at the bodies' present poses.
float Depth(b2Contact& c) {
  const b2Fixture& a = *c.GetFixtureA();
  const b2Fixture& b = *c.GetFixtureB();
  const b2Transform& xfA = a.GetBody()->GetTransform();
  const b2Transform& xfB = b.GetBody()->GetTransform();
  b2Manifold m;
  // Evaluated afresh, since the manifold stored in the contact was computed before the solver last
  // moved the bodies.
  c.Evaluate(&m, xfA, xfB);
  // A contact exists as soon as the broad-phase boxes overlap, so the shapes themselves may still
  // be apart.
  if (m.pointCount == 0) return 0;
  b2WorldManifold wm;
  wm.Initialize(&m, xfA, a.GetShape()->m_radius, xfB, b.GetShape()->m_radius);
  float depth = 0;
  // Separations are negative where shapes overlap: -0.02 and 0.01 give a depth of 0.02, and gaps
  // alone leave 0.
  for (int i = 0; i < m.pointCount; ++i) depth = std::max(depth, -wm.separations[i]);
  return depth;
}

}  // namespace

const std::vector<Rigidbody2D*>& PhysicsProbe::bodies() const {
  return world_.bodies();
}

Vec2 PhysicsProbe::Centre(const Rigidbody2D& body) const {
  if (!body.state_.body) return body.position();
  const b2Vec2 c = body.state_.body->GetWorldCenter();
  return {c.x, c.y};
}

float PhysicsProbe::Reach(const Rigidbody2D& body) const {
  return body.state_.body ? BodyReach(*body.state_.body) : 0;
}

void PhysicsProbe::ForEachContact(const Rigidbody2D& body, const Wanted& wanted,
                                  const Touch& touch) const {
  const b2Body* b = body.state_.body;
  if (!b) return;
  for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
    b2Contact& c = *e->contact;
    if (!c.IsEnabled() || c.GetFixtureA()->IsSensor() || c.GetFixtureB()->IsSensor()) continue;
    // Box2D decides which fixture is A, so the asking body can be on either side.
    const bool mineIsA = c.GetFixtureA()->GetBody() == b;
    const Collider2D* mine = ColliderOf(mineIsA ? *c.GetFixtureA() : *c.GetFixtureB());
    const Collider2D* theirs = ColliderOf(mineIsA ? *c.GetFixtureB() : *c.GetFixtureA());
    // `wanted` is asked before Depth, which spares the manifold work for pairs the caller does not
    // want.
    if (!mine || !theirs || !wanted(*theirs)) continue;
    touch(*mine, *theirs, Depth(c));
  }
}

void PhysicsProbe::ForEachMovedSolid(const Solid& f) const {
  for (const b2Body* b = world_.parts().world().GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_kinematicBody || !b->IsEnabled()) continue;
    float reach = 0;
    for (const b2Fixture* fx = b->GetFixtureList(); fx; fx = fx->GetNext())
      for (int c = 0; c < fx->GetShape()->GetChildCount(); ++c) {
        const b2AABB box = fx->GetAABB(c);
        // Distance to the box's farthest corner, so it may overstate the shape's reach: a box from
        // (-3, -2) to (1, 4) around the origin gives dx 3, dy 4, reach 5.
        const b2Vec2 o = b->GetPosition();
        const float dx =
            std::max(std::fabs(box.lowerBound.x - o.x), std::fabs(box.upperBound.x - o.x));
        const float dy =
            std::max(std::fabs(box.lowerBound.y - o.y), std::fabs(box.upperBound.y - o.y));
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
      }
    f(b, {b->GetPosition().x, b->GetPosition().y}, b->GetAngle(), reach);
  }
}

void PhysicsProbe::ForEachEntered(Vec2 from, Vec2 to,
                                  const std::function<void(const Collider2D&)>& f) const {
  struct All : b2RayCastCallback {
    const std::function<void(const Collider2D&)>* f;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
      const Collider2D* c = ColliderOf(*fixture);
      if (c && !fixture->IsSensor()) (*f)(*c);
      return 1;  // every one, not only the nearest
    }
  } all;
  all.f = &f;
  // Box2D's ray cast needs a path of nonzero length.
  if ((to - from).sqrMagnitude() <= 0) return;
  // Fixtures come in the order of Box2D's tree, not by distance along the path.
  world_.parts().world().RayCast(&all, {from.x, from.y}, {to.x, to.y});
}

void PhysicsProbe::ForEachHolding(Vec2 at, const std::function<void(const Collider2D&)>& f) const {
  struct Holding : b2QueryCallback {
    const std::function<void(const Collider2D&)>* f;
    b2Vec2 at;
    bool ReportFixture(b2Fixture* fixture) override {
      const Collider2D* c = ColliderOf(*fixture);
      // The query matches enlarged broad-phase boxes, so TestPoint makes the exact decision.
      if (c && !fixture->IsSensor() && fixture->TestPoint(at)) (*f)(*c);
      return true;
    }
  } holding;
  holding.f = &f;
  holding.at = {at.x, at.y};
  world_.parts().world().QueryAABB(&holding, {{at.x, at.y}, {at.x, at.y}});
}

void PhysicsProbe::ForEachDrop(const std::function<void(const Rigidbody2D&)>& f) const {
  // The fluid keeps owners as untyped pointers; this cast relies on each being a Rigidbody2D.
  world_.parts().fluid().ForEach(
      [&](void* owner, Vec2) { f(*static_cast<const Rigidbody2D*>(owner)); });
}

}  // namespace pourly
