#pragma once
// What game code asks of the running engine's 2D physics: ray casts, gravity and
// the layer collision matrix.
#include <limits>

#include "platform/physics/physics_types.h"

namespace pourly {

class Physics2D {
 public:
  static constexpr int AllLayers = ~0;
  // Every layer but the ignore-ray-cast layer (2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);

  // The nearest enabled collider on a layer of `layerMask` that the ray from
  // `origin` along `direction` meets within `distance`. A ray that starts inside
  // a collider hits it at the origin. Triggers are hit too.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = DefaultRaycastLayers);

  static Vec2 gravity();
  static void SetGravity(Vec2 gravity);
  static void SyncTransforms();
};

// Registers the physics components under their scene-file names.
void RegisterPhysicsTypes();

}  // namespace pourly
