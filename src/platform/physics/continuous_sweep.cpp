#include "platform/physics/continuous_sweep.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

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

// How far any point of `body` travels in one step, relative to a frame moving at `frame`.
float StepTravel(const b2Body& body, b2Vec2 frame, float reach, float dt) {
  return ((body.GetLinearVelocity() - frame).Length() +
          std::fabs(body.GetAngularVelocity()) * reach) *
         dt;
}

// A padded bound of the fixture reaches at least as far from its body's centre as its shape.
float FixtureReach(const b2Fixture& f) {
  const b2AABB box = f.GetAABB(0);
  const b2Vec2 c = f.GetBody()->GetWorldCenter();
  const b2Vec2 far{std::max(std::fabs(box.lowerBound.x - c.x), std::fabs(box.upperBound.x - c.x)),
                   std::max(std::fabs(box.lowerBound.y - c.y), std::fabs(box.upperBound.y - c.y))};
  return far.Length();
}

}  // namespace

float BodyReach(const b2Body& body) {
  const b2Vec2 centre = body.GetLocalCenter();
  float reach = 0;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
    reach = std::max(reach, ShapeReach(*f->GetShape(), centre));
  return reach;
}

bool NeedsSweep(const b2Body& body, float dt, float distance) {
  if (body.GetType() != b2_dynamicBody) return false;
  if (StepTravel(body, {0, 0}, BodyReach(body), dt) > distance) return true;
  const b2Vec2 own = body.GetLinearVelocity();
  for (const b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
    const b2Body& other = *e->other;
    // Box2D sweeps bullets and bodies that are not dynamic against everything already.
    if (other.GetType() != b2_dynamicBody || other.IsBullet()) continue;
    const b2Contact& c = *e->contact;
    if (c.GetFixtureA()->IsSensor() || c.GetFixtureB()->IsSensor()) continue;
    const b2Fixture& theirs =
        c.GetFixtureA()->GetBody() == &other ? *c.GetFixtureA() : *c.GetFixtureB();
    if (StepTravel(other, own, FixtureReach(theirs), dt) > distance) return true;
  }
  return false;
}

}  // namespace pourly
