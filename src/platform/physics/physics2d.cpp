/*
 * Passes ray casts, gravity and transform syncing on to the PhysicsWorld that is current at the
 * moment of the call, keeping no state here, and enters the physics components in the type
 * registry.
 */
#include "platform/physics/physics2d.h"

#include "platform/core/type_registry.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/internal/hinge_joint2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  return PhysicsWorld::Current().Raycast(origin, direction, distance, layerMask);
}

Vec2 Physics2D::gravity() {
  return PhysicsWorld::Current().gravity();
}
void Physics2D::SetGravity(Vec2 gravity) {
  PhysicsWorld::Current().SetGravity(gravity);
}

void Physics2D::SyncTransforms() {
  PhysicsWorld::Current().SyncTransforms();
}

// Scenes refer to the components by these strings, so renaming a class must leave its string as it
// is.
void RegisterPhysicsTypes() {
  TypeRegistry::Register<Rigidbody2D>("Rigidbody2D");
  TypeRegistry::Register<BoxCollider2D>("BoxCollider2D");
  TypeRegistry::Register<CircleCollider2D>("CircleCollider2D");
  TypeRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
  TypeRegistry::Register<HingeJoint2D>("HingeJoint2D");
}

}  // namespace pourly
