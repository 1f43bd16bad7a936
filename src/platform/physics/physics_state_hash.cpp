#include "platform/physics/physics_state_hash.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace pourly {
namespace {

// FNV-1a over 32-bit words: cheap enough to run every frame of a level check.
struct Fnv {
  uint64_t h = 14695981039346656037ull;
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      h ^= (word >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  void Add(float f) {
    // memcpy rather than std::bit_cast, which the web build's standard library lacks.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
};

}  // namespace

uint64_t PhysicsStateHash(Engine& engine) {
  PhysicsWorld* physics = engine.findSystem<PhysicsWorld>();
  if (!physics) return 0;
  Fnv fnv;
  // Box2D keeps bodies in a fixed order (newest first), so the walk is the same on every run.
  for (const b2Body* b = physics->world().GetBodyList(); b; b = b->GetNext()) {
    const b2Transform& t = b->GetTransform();
    fnv.Add(static_cast<uint32_t>(b->GetType()) | (b->IsAwake() ? 0x100u : 0u));
    fnv.Add(t.p.x);
    fnv.Add(t.p.y);
    fnv.Add(b->GetAngle());
    fnv.Add(b->GetLinearVelocity().x);
    fnv.Add(b->GetLinearVelocity().y);
    fnv.Add(b->GetAngularVelocity());
  }
  return fnv.h;
}

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace pourly
