#pragma once
// A water tap: once enabled (when the level's physics starts) it plays its
// pouring sound and makes one particle per frame, at most one per 0.01 s of game
// time, for 3 seconds; then it closes for the rest of the level.
#include "level/dynamic_particle.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

class ParticleGenerator : public Behaviour {
 public:
  static void Describe(Describer<ParticleGenerator>& d);

  static constexpr float kPourSeconds = 3;

  float PARTICLE_LIFETIME = 3;
  Vec3 particleForce{};
  DynamicParticle::STATES particlesState = DynamicParticle::WATER;
  Ref<Transform> particlesParent;

  void Start() override;
  void Update() override;
  void TapClose();

  // Particles this tap has made.
  int created() const { return created_; }

 private:
  void Spawn();

  float SPAWN_INTERVAL = 0.01f;
  float lastSpawnTime = -3.4028235e38f;
  int created_ = 0;
};

}  // namespace pourly
