#include "platform/physics/physics_state_hash.h"

#include <box2d/box2d.h>

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/fnv_hash.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"

namespace pourly {

uint64_t PhysicsStateHash(Engine& engine) {
  PhysicsWorld* physics = engine.findSystem<PhysicsWorld>();
  // Every engine has a world from the start; one with nothing in it hashes as none.
  if (!physics ||
      (physics->parts().world().GetBodyCount() == 0 && physics->parts().fluid().size() == 0))
    return 0;
  // FNV-1a over 32-bit words: cheap enough to run every frame of a level check.
  Fnv1a<uint64_t> fnv;
  // Box2D keeps bodies in a fixed order (newest first), so the walk is the same on every run.
  for (const b2Body* b = physics->parts().world().GetBodyList(); b; b = b->GetNext()) {
    const b2Transform& t = b->GetTransform();
    fnv.Add(static_cast<uint32_t>(b->GetType()) | (b->IsAwake() ? 0x100u : 0u));
    fnv.Add(t.p.x);
    fnv.Add(t.p.y);
    fnv.Add(b->GetAngle());
    fnv.Add(b->GetLinearVelocity().x);
    fnv.Add(b->GetLinearVelocity().y);
    fnv.Add(b->GetAngularVelocity());
  }
  // The fluid's drops after the bodies; a world without any hashes as the bodies alone.
  physics->parts().fluid().ForEachMotion([&](Vec2 p, Vec2 v) {
    fnv.Add(p.x);
    fnv.Add(p.y);
    fnv.Add(v.x);
    fnv.Add(v.y);
  });
  return fnv.value();
}

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace pourly
