/*
 * Pours a timed stream of copies of one loaded object. Start schedules TapClose and starts the
 * sound, Update calls Spawn when the interval has passed, and TapClose ends both. Spawn sets up
 * each copy from this tap's fields.
 */
#include "level/particle_generator.h"

#include "platform/audio/audio_source.h"
#include "platform/core/describe.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

void ParticleGenerator::Describe(Describer<ParticleGenerator>& d) {
  d.field("PARTICLE_LIFETIME", &ParticleGenerator::PARTICLE_LIFETIME)
      .field("particleForce", &ParticleGenerator::particleForce)
      .field("particlesState", &ParticleGenerator::particlesState)
      .field("particlesParent", &ParticleGenerator::particlesParent)
      .op("TapClose", &ParticleGenerator::TapClose);
}

void ParticleGenerator::Start() {
  Invoke("TapClose", kPourSeconds);
  if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
}

void ParticleGenerator::Update() {
  // lastSpawnTime starts near the lowest float, so the first Update spawns at once. A long frame
  // is not made up for: 0.05 s still yields one particle, not five.
  if (Time::time() > lastSpawnTime + SPAWN_INTERVAL) Spawn();
}

void ParticleGenerator::Spawn() {
  GameObject* original = Resources::Load("DynamicParticle");
  // Returning here leaves created_ and lastSpawnTime alone, so the next Update tries again.
  if (!original) return;
  GameObject* particle = Instantiate(*original);
  ++created_;
  if (auto* rb = particle->GetComponent<Rigidbody2D>())
    rb->AddForce({particleForce.x, particleForce.y});
  if (auto* dp = particle->GetComponent<DynamicParticle>()) {
    dp->particleLifeTime = PARTICLE_LIFETIME;
    dp->SetState(particlesState);
  }
  const Vec3 tap = transform().position();
  const float x = Random::Range(tap.x - 0.001f, tap.x + 0.001f);
  const float y = Random::Range(tap.y - 0.001f, tap.y + 0.001f);
  particle->transform().SetPosition({x, y, 0});
  particle->transform().SetParent(particlesParent.get(), true);
  lastSpawnTime = Time::time();
}

void ParticleGenerator::TapClose() {
  if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Stop();
  SetEnabled(false);
}

}  // namespace pourly
