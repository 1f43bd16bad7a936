#pragma once
// A fingerprint of the physics world: every body's pose and motion, and every drop's of the
// particle fluid, bit for bit.
// A level replayed with the same seed must reach the same fingerprint on every
// build; a change in it means the simulation changed.
#include <cstdint>
#include <string>

namespace pourly {

class Engine;

// 0 when the engine has no physics world.
uint64_t PhysicsStateHash(Engine& engine);

// Sixteen lowercase hex digits, as solutions and traces store it.
std::string HashText(uint64_t hash);

}  // namespace pourly
