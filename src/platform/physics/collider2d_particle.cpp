// A collider on a drop of the particle fluid: the drop's circle, as wide as the collider's
// shape reaches from its centre at the object's scale. A trigger drop touches nothing.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

bool Collider2D::OnParticle() const {
  return state_.owner && state_.owner->state_.particle != 0;
}

float Collider2D::ParticleRadius() const {
  std::vector<ShapeGeometry> shapes;
  AppendShapes(shapes);
  float reach = 0;
  for (const ShapeGeometry& g : shapes) {
    const float centre = g.center.magnitude();
    if (g.kind == ShapeGeometry::Kind::Circle) reach = std::max(reach, centre + g.radius);
    if (g.kind == ShapeGeometry::Kind::Box)
      reach = std::max(reach, centre + std::max(g.half.x, g.half.y));
    for (const Vec2& p : g.points) reach = std::max(reach, p.magnitude());
  }
  const Vec3 s = transform().lossyScale();
  return std::max(reach * std::max(std::fabs(s.x), std::fabs(s.y)), 0.0025f);
}

void Collider2D::AttachParticle() {
  state_.placement = ComputePlacement();
  state_.layer = gameObject().layer();
  // Only the first collider of a drop is its circle; the others stay without a shape.
  const auto& colliders = state_.owner->attachedColliders();
  if (!colliders.empty() && colliders.front() != this) return;
  state_.world->parts().fluid().SetCollider(
      state_.owner->state_.particle, isTrigger_ ? nullptr : this, ParticleRadius(), state_.layer);
}

}  // namespace pourly
