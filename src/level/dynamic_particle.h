#pragma once
// One particle of the fluid: a small body whose state (water, gas, lava) sets how
// gravity acts on it. Water touching lava turns to gas; anything touching a "Hot"
// object rises and shrinks away.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/sprite.h"

namespace pourly {

class Rigidbody2D;
class Collider2D;
class SpriteRenderer;
class ParticleGenerator;

class DynamicParticle : public Behaviour {
 public:
  enum STATES : int32_t { WATER = 0, GAS = 1, LAVA = 2, NONE = 3 };

  static void Describe(Describer<DynamicParticle>& d);

  Color GasCol{};
  // Looks of the other states, so a player can tell lava and gas from water.
  Sprite LavaSprite{};
  Sprite GasSprite{};

  void Awake() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  void SetState(STATES newState);
  void ScaleDown();
  void SetLifeTime(float time) { particleLifeTime = time; }

  STATES state() const { return currentState; }
  bool fading() const { return gas; }
  float lifeTime() const { return particleLifeTime; }

 private:
  void ShowAs(const Sprite& look);
  friend class ParticleGenerator;  // gives each new particle the tap's lifetime
  void Bind();

  STATES currentState = NONE;
  float GAS_FLOATABILITY = 7;
  float particleLifeTime = 3;
  float startTime = 0;
  bool gas = false;
  float scaleValue = 0;

  Ref<Rigidbody2D> body_;
  Ref<Collider2D> collider_;
  Ref<SpriteRenderer> sprite_;
};

template <class E>
struct EnumNames;

template <>
struct EnumNames<DynamicParticle::STATES> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, DynamicParticle::STATES> names[] = {
      {"WATER", DynamicParticle::WATER},
      {"GAS", DynamicParticle::GAS},
      {"LAVA", DynamicParticle::LAVA},
      {"NONE", DynamicParticle::NONE}};
};

}  // namespace pourly
