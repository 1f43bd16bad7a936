#pragma once
// The 2D physics world of one engine: a Box2D world stepped at the engine's fixed
// step. Before a step, transforms that game code moved are pushed into their
// bodies; after it, body poses are written back and the contacts that began
// during the step are dispatched, in the order they began.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/physics/collision_matrix.h"
#include "platform/physics/physics_types.h"

namespace pourly {

class PhysicsWorld : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kFixedStep, frame_rank::kPhysics};
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The running engine's world (SetUpEngine adds it to every engine).
  static PhysicsWorld& Current();

  void FixedStep(double dt) override;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  // As a fresh project of the usual 2D engines has them.
  int velocityIterations = 8;
  int positionIterations = 3;
  // Who keeps fast bodies from passing through things: the engine's sweep of the bodies that
  // moved fast (continuous_sweep.h), Box2D's own pass on every step (what the engine did
  // before; bullets for life), or nobody, which only tests and benchmarks want.
  enum class Continuous { Swept, Box2D, Off };
  Continuous continuous = Continuous::Swept;

  const CollisionMatrix& matrix() const;

  // Pushes every transform moved since the last sync into its body. Queries do
  // this first, so they see what game code placed this frame.
  void SyncTransforms();
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);

  // Bodies alive, the fluid's drops included; bodies() lists only those with a Box2D body.
  size_t bodyCount() const;
  const std::vector<Rigidbody2D*>& bodies() const;
  size_t contactEventsLastStep() const;

  // What the components of this module reach of the world (internal/world_parts.h).
  class Parts;
  Parts parts();

 private:
  struct Impl;
  void Dispatch();
  static Collider2D* ColliderOf(const void* fixture);
  static int CachedLayer(const Collider2D& c);
  static bool HasManyFixtures(const Collider2D& c);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pourly
