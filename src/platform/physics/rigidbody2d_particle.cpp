// A body as a drop of the world's particle fluid: the same component, the same settings and
// contacts, moved by the fluid instead of a Box2D body of its own.
#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

bool Rigidbody2D::WantsParticle() const {
  return solver_ == BodySolver::Particles && bodyType_ == RigidbodyType2D::Dynamic;
}

void Rigidbody2D::SetSolver(BodySolver solver) {
  if (solver == solver_) return;
  solver_ = solver;
  if (!state_.body && !state_.particle) return;
  OnDisable();
  OnEnable();
}

void Rigidbody2D::EnableParticle() {
  PhysicsWorld& world = PhysicsWorld::Current();
  Transform& t = transform();
  const Vec3 p = t.position();
  ParticleFluid::Def def;
  def.position = {p.x, p.y};
  def.velocity = velocity_;
  def.mass = mass_;
  def.gravityScale = gravityScale_;
  def.linearDrag = linearDrag_;
  def.owner = this;
  state_.world = &world;
  state_.t = &t;
  state_.particle = world.parts().fluid().Add(def);
  world.parts().fluid().SetSimulated(state_.particle, simulated_);
  state_.lastPos = {p.x, p.y};
  state_.lastAngle = t.rotation().angleZ();
  state_.z = p.z;
  state_.syncedVersion = t.version();
  Collect(gameObject(), true);
  if (state_.pendingForce != Vec2{}) {
    AddForce(state_.pendingForce);
    state_.pendingForce = {};
  }
}

void Rigidbody2D::DisableParticle() {
  auto colliders = std::move(state_.colliders);
  state_.colliders.clear();
  for (Collider2D* c : colliders) c->Detach();
  state_.world->parts().fluid().Remove(state_.particle);
  state_.particle = 0;
  for (Collider2D* c : colliders)
    if (c->WantsFixtures()) c->Refresh();
}

// Game code placed the drop (a tap moves each new one to its mouth), or changed a collider's
// layer or scale.
void Rigidbody2D::PushParticle() {
  Transform& t = *state_.t;
  const uint32_t version = t.version();
  if (version != state_.syncedVersion) {
    state_.syncedVersion = version;
    const Vec3 p = t.position();
    state_.z = p.z;
    if (p.x != state_.lastPos.x || p.y != state_.lastPos.y) {
      state_.world->parts().fluid().SetPosition(state_.particle, {p.x, p.y});
      state_.lastPos = {p.x, p.y};
    }
    for (size_t i = 0; i < state_.colliders.size(); ++i) state_.colliders[i]->CheckPlacement();
    return;
  }
  const int layer = gameObject().layer();
  for (size_t i = 0; i < state_.colliders.size(); ++i)
    if (state_.colliders[i]->state_.layer != layer) state_.colliders[i]->CheckPlacement();
}

}  // namespace pourly
