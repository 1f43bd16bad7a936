/*
 * Emits bursts of particles, then moves, fades and removes them. OnEnable may start a burst,
 * Update advances it through Step, and OnDisable clears it through Stop. Play fixes a particle's
 * velocity, size and lifetime, while Step reads gravity and color afresh, so changing those two
 * also affects particles already in flight.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/describe.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace pourly {
namespace {
// A burst beyond this is a scene typo, not a celebration.
constexpr int kMaxBurst = 10000;
}  // namespace

void ParticleSystem::Describe(Describer<ParticleSystem>& d) {
  d.field("color", &ParticleSystem::color)
      .field("sprite", &ParticleSystem::sprite)
      .field("count", &ParticleSystem::count)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size)
      .field("gravity", &ParticleSystem::gravity)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Play() {
  // The negated test also turns away a NaN lifetime; Step divides by this value.
  if (!(lifetime > 0)) return;
  int n = std::clamp(count, 0, kMaxBurst);
  Vec2 origin = transform().position().xy();
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float angle = Random::EffectsRange(0.0f, 360.0f) * kDeg2Rad;
    // Mixed speeds so the burst fills a disc instead of drawing a ring.
    float v = speed * Random::EffectsRange(0.4f, 1.0f);
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    p.lifetime = lifetime;
    p.size = size;
    p.color = color;
    particles_.push_back(p);
  }
}

void ParticleSystem::Stop() {
  particles_.clear();
}

void ParticleSystem::Step(float dt) {
  if (!(dt > 0)) return;
  for (Particle& p : particles_) {
    // Velocity changes before position, so the new speed already counts in this step: from rest,
    // with gravity 4 and dt 0.1, y velocity becomes -0.4 and the particle drops 0.04.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.age += dt;
    float left = std::max(0.0f, 1 - p.age / p.lifetime);
    p.color = color;
    // The fade starts from the system's alpha, not the particle's last one, so it does not
    // compound: at a quarter of the lifetime 0.75 of it is left.
    p.color.a = color.a * left;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  Step(Time::unscaledDeltaTime());
}

void ParticleSystem::OnDisable() {
  Stop();
}

}  // namespace pourly
