#pragma once
// What the components of the physics module reach of their world and nothing above the engine
// may: Box2D's world itself, the fluid's drops, the bodies that only game code moves, the ground
// that joints hold bodies to, and the world's lists of bodies, colliders and waiting hinges.
#include <vector>

#include "platform/physics/physics_world.h"

class b2Body;
class b2World;

namespace pourly {

class HeldMotion;
class HingeJoint2D;
class ParticleFluid;

class PhysicsWorld::Parts {
 public:
  explicit Parts(PhysicsWorld& world) : impl_(*world.impl_) {}

  b2World& world();
  // The drops of bodies whose solver is the particle fluid.
  ParticleFluid& fluid();
  // Where game code moved the bodies that only it moves (held_motion.h).
  HeldMotion& held();
  // A static body with no fixtures at the origin, for joints that hold bodies in place.
  b2Body& ground();
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void AddStandalone(Collider2D& collider);
  void RemoveStandalone(Collider2D& collider);
  void ForgetPairs(Collider2D& collider);
  // The collider's fixtures are made again before the next step or query.
  void NeedsRefresh(Collider2D& collider);
  // Hinges whose bodies do not exist yet are made before the next step or query.
  void WaitForBodies(HingeJoint2D& joint);
  void StopWaiting(HingeJoint2D& joint);

 private:
  template <class T>
  static void Enlist(std::vector<T*>& list, T& item);
  template <class T>
  static void Delist(std::vector<T*>& list, T& item);
  Impl& impl_;
};

inline PhysicsWorld::Parts PhysicsWorld::parts() {
  return Parts(*this);
}

}  // namespace pourly
