/*
 * Runs one fluid particle. SetState switches gravity, look and layer, Update applies the gas lift
 * and the shrinking, and collisions trigger both the change from water to gas and the fade. The
 * fade flag `gas` is separate from the GAS state: touching a hot object sets the flag in whatever
 * state the particle is, and ScaleDown does nothing without it.
 */
#include "level/dynamic_particle.h"

#include "level/tags.h"
#include "platform/core/describe.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"

namespace pourly {

void DynamicParticle::Describe(Describer<DynamicParticle>& d) {
  d.field("GasCol", &DynamicParticle::GasCol)
      .field("LavaSprite", &DynamicParticle::LavaSprite)
      .field("GasSprite", &DynamicParticle::GasSprite);
}

void DynamicParticle::Bind() {
  body_ = gameObject().GetComponent<Rigidbody2D>();
  collider_ = gameObject().GetComponent<Collider2D>();
  sprite_ = gameObject().GetComponent<SpriteRenderer>();
}

void DynamicParticle::Awake() {
  Bind();
  // A new particle holds NONE, so this first change passes the same-state check in SetState; a
  // state set before Awake is kept.
  if (currentState == NONE) SetState(WATER);
}

void DynamicParticle::SetState(STATES newState) {
  if (newState == currentState) return;
  Rigidbody2D* rb = body_.get();
  switch (newState) {
    case WATER:
      if (rb) rb->SetGravityScale(1);
      break;
    case GAS:
      // Gas lives half as long: a lifetime of 3 becomes 1.5. The same-state check above keeps a
      // repeated GAS call from halving it again.
      particleLifeTime = particleLifeTime / 2;
      if (rb) rb->SetGravityScale(0);
      if (int layer = LayerMask::NameToLayer("Gas"); layer >= 0)
        gameObject().SetLayer(layer);
      else
        Log::Error("the build list has no layer \"Gas\"");
      ShowAs(GasSprite);
      break;
    case LAVA:
      if (rb) rb->SetGravityScale(0.3f);
      ShowAs(LavaSprite);
      break;
    // NONE removes the particle and returns early, so currentState keeps its last value.
    case NONE:
      Destroy(&gameObject());
      return;
  }
  currentState = newState;
  // Each completed change stops the body, so motion from the old state does not carry over.
  if (rb) rb->SetVelocity({0, 0});
}

void DynamicParticle::ShowAs(const Sprite& look) {
  if (SpriteRenderer* sprite = sprite_.get(); sprite && !look.empty()) sprite->sprite = look;
}

void DynamicParticle::Update() {
  switch (currentState) {
    case WATER:
    case LAVA:
      ScaleDown();
      break;
    case GAS:
      if (Rigidbody2D* rb = body_.get()) {
        // The lift is added per update only while the upward speed is below 50, which keeps gas
        // from accelerating without end.
        if (rb->velocity().y < 50) rb->AddForce({0, GAS_FLOATABILITY});
      }
      ScaleDown();
      break;
    case NONE:
      break;
  }
}

void DynamicParticle::ScaleDown() {
  if (!gas) return;
  // With a lifetime of 3 and a start at 10, the scale is 0.5 at time 11.5 and reaches 0 at 13,
  // when the object is destroyed.
  const float s = 1 - (Time::time() - startTime) / particleLifeTime;
  scaleValue = s;
  if (s <= 0)
    Destroy(&gameObject());
  else
    transform().SetLocalScale({s, s, 0});
}

void DynamicParticle::OnCollisionEnter2D(const Collision2D& collision) {
  const GameObject& other = *collision.gameObject;
  // Water meets lava: only this particle changes, and only the other's tag counts.
  if (currentState == WATER && other.CompareTag(kParticleTag)) {
    const auto* dp = collision.collider->gameObject().GetComponent<DynamicParticle>();
    if (dp && dp->currentState == LAVA) SetState(GAS);
  }
  if (other.CompareTag(kHotTag)) {
    // The fade counts from this contact, not from the particle's creation.
    startTime = Time::time();
    gas = true;
    SpriteRenderer* sprite = sprite_.get();
    if (sprite) sprite->color = GasCol;
    if (Rigidbody2D* rb = body_.get()) {
      rb->SetVelocity({0, 0});
      rb->SetGravityScale(-0.5f);
    }
    // With its collider off, the fading particle passes through others while its negative gravity
    // carries it up.
    if (Collider2D* c = collider_.get()) c->SetEnabled(false);
    if (sprite) sprite->sortingOrder = 3;
  }
}

}  // namespace pourly
