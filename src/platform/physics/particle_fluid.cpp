#include "platform/physics/particle_fluid.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/collision_matrix.h"
#include "platform/physics/continuous_sweep.h"

namespace pourly {
namespace {

// Box2D's speed limit (b2_maxTranslation a step at 1/60 s), so the two move alike.
constexpr float kMaxSpeed = 120;
// How near counts as touching: Box2D's linear slop.
constexpr float kTouchSlop = 0.005f;
constexpr int kMaxSubSteps = 16;
// What pushes out of bodies may add to a drop's speed beyond the bodies' own, units/s: the
// weight of the drops above it, which a sub-step turns into a push.
constexpr float kPushSlack = 1;

template <class T>
void MoveLast(std::vector<T>& v, size_t to) {
  v[to] = v.back();
  v.pop_back();
}

// Row `l` of the matrix as bits: which layers layer l touches.
std::array<uint32_t, 32> LayerRows(const CollisionMatrix& m) {
  std::array<uint32_t, 32> rows{};
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b)
      if (m.Collides(a, b)) rows[static_cast<size_t>(a)] |= 1u << b;
  return rows;
}

}  // namespace

ParticleFluid::Id ParticleFluid::Add(const Def& def) {
  Id id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<Id>(slot_.size());
    slot_.push_back(0);
  }
  slot_[id] = x_.size();
  x_.push_back(def.position.x);
  y_.push_back(def.position.y);
  x0_.push_back(def.position.x);
  y0_.push_back(def.position.y);
  vx_.push_back(def.velocity.x);
  vy_.push_back(def.velocity.y);
  fx_.push_back(0);
  fy_.push_back(0);
  inverseMass_.push_back(1 / std::max(def.mass, 1e-4f));
  gravityScale_.push_back(def.gravityScale);
  drag_.push_back(def.linearDrag);
  radius_.push_back(0);
  layer_.push_back(0);
  simulated_.push_back(1);
  collider_.push_back(nullptr);
  owner_.push_back(def.owner);
  id_.push_back(id);
  touched_.resize(touched_.size() + kTouches);
  touching_.resize(touching_.size() + kTouches);
  touchedCount_.push_back(0);
  touchingCount_.push_back(0);
  return id;
}

void ParticleFluid::Remove(Id id) {
  const size_t i = Index(id);
  const size_t last = x_.size() - 1;
  for (auto* v : {&x_, &y_, &x0_, &y0_, &vx_, &vy_, &fx_, &fy_, &inverseMass_, &gravityScale_,
                  &drag_, &radius_})
    MoveLast(*v, i);
  MoveLast(layer_, i);
  MoveLast(simulated_, i);
  MoveLast(collider_, i);
  MoveLast(owner_, i);
  MoveLast(id_, i);
  MoveLast(touchedCount_, i);
  MoveLast(touchingCount_, i);
  std::copy_n(touched_.begin() + static_cast<long>(last * kTouches), kTouches,
              touched_.begin() + static_cast<long>(i * kTouches));
  touched_.resize(last * kTouches);
  touching_.resize(last * kTouches);
  if (i < last) slot_[id_[i]] = i;
  freeIds_.push_back(id);
}

Vec2 ParticleFluid::position(Id id) const {
  return {x_[Index(id)], y_[Index(id)]};
}
void ParticleFluid::SetPosition(Id id, Vec2 p) {
  const size_t i = Index(id);
  x_[i] = x0_[i] = p.x;
  y_[i] = y0_[i] = p.y;
}
Vec2 ParticleFluid::velocity(Id id) const {
  return {vx_[Index(id)], vy_[Index(id)]};
}
void ParticleFluid::SetVelocity(Id id, Vec2 v) {
  vx_[Index(id)] = v.x;
  vy_[Index(id)] = v.y;
}
void ParticleFluid::AddForce(Id id, Vec2 f) {
  fx_[Index(id)] += f.x;
  fy_[Index(id)] += f.y;
}
void ParticleFluid::AddImpulse(Id id, Vec2 j) {
  const size_t i = Index(id);
  vx_[i] += j.x * inverseMass_[i];
  vy_[i] += j.y * inverseMass_[i];
}
float ParticleFluid::mass(Id id) const {
  return 1 / inverseMass_[Index(id)];
}
void ParticleFluid::SetMass(Id id, float m) {
  inverseMass_[Index(id)] = 1 / std::max(m, 1e-4f);
}
void ParticleFluid::SetGravityScale(Id id, float g) {
  gravityScale_[Index(id)] = g;
}
void ParticleFluid::SetLinearDrag(Id id, float d) {
  drag_[Index(id)] = d;
}
void ParticleFluid::SetSimulated(Id id, bool on) {
  simulated_[Index(id)] = on;
}
void ParticleFluid::SetCollider(Id id, Collider2D* collider, float radius, int layer) {
  const size_t i = Index(id);
  collider_[i] = collider;
  radius_[i] = collider ? radius : 0;
  layer_[i] = layer;
}
void ParticleFluid::SetLayer(Id id, int layer) {
  layer_[Index(id)] = layer;
}

void ParticleFluid::BeforeBodies(b2World& world) {
  shapes_.Begin(world);
}

void ParticleFluid::Step(b2World& world, float dt, Vec2 gravity, const CollisionMatrix& matrix,
                         ParticleContactSink& sink) {
  const size_t n = x_.size();
  if (n == 0) return;
  Vec2 lo{x_[0], y_[0]}, hi = lo;
  float fastest = 0;
  maxRadius_ = 0;
  for (size_t i = 0; i < n; ++i) {
    // A force acts over the whole step, as Box2D has it.
    vx_[i] += dt * fx_[i] * inverseMass_[i];
    vy_[i] += dt * fy_[i] * inverseMass_[i];
    fx_[i] = fy_[i] = 0;
    lo = {std::min(lo.x, x_[i]), std::min(lo.y, y_[i])};
    hi = {std::max(hi.x, x_[i]), std::max(hi.y, y_[i])};
    fastest = std::max(fastest, vx_[i] * vx_[i] + vy_[i] * vy_[i]);
    maxRadius_ = std::max(maxRadius_, radius_[i]);
  }
  fastest = std::min(std::sqrt(fastest) + gravity.magnitude() * dt, kMaxSpeed);
  // A fast drop is not given more sub-steps: its path is clipped against what it passes
  // (particle_shapes.h), so the grid of shapes only has to reach as far as it goes.
  const int steps = std::clamp(subSteps, 1, kMaxSubSteps);
  const float h = dt / static_cast<float>(steps);
  if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) lo = hi = {0, 0};
  // The grid of shapes covers where the drops go over the whole step, not only where they
  // start it: a drop falling onto the floor from just above it would otherwise leave the grid
  // in a later sub-step, meet nothing there and fall through.
  const Vec2 travel{fastest * dt, fastest * dt};
  shapes_.Gather(world, lo - travel, hi + travel, maxRadius_ + fastest * h + kTouchSlop);
  // No drop leaves the step faster than the fastest drop came in, or than twice the fastest
  // body (what a bounce off it gives): pushes between drops hand on speed, they make none. The
  // two are not added up: a drop a body threw would raise the next step's bound by as much, and
  // a body that keeps churning its drops would throw them faster at every step.
  float fastestBody = 0;
  for (const ParticleShapes::Body& b : shapes_.bodies())
    fastestBody =
        std::max(fastestBody, b.body->GetLinearVelocity().Length() +
                                  std::fabs(b.body->GetAngularVelocity()) * BodyReach(*b.body));
  const float fastestOut = std::min(std::max(fastest, 2 * fastestBody) + kPushSlack, kMaxSpeed);
  const auto rows = LayerRows(matrix);
  pushedAt_.assign(n, kNotPushed);
  for (int s = 0; s < steps; ++s) {
    shapes_.AtSubStep(s, steps);
    for (size_t i = 0; i < n; ++i) {
      if (!simulated_[i]) continue;
      vx_[i] += h * gravity.x * gravityScale_[i];
      vy_[i] += h * gravity.y * gravityScale_[i];
      if (drag_[i] > 0) {
        const float keep = 1 / (1 + h * drag_[i]);
        vx_[i] *= keep;
        vy_[i] *= keep;
      }
      x0_[i] = x_[i];
      y0_[i] = y_[i];
      x_[i] += h * vx_[i];
      y_[i] += h * vy_[i];
    }
    SubStep(h, rows);
    for (size_t i = 0; i < n; ++i) {
      if (!simulated_[i]) continue;
      float vx = (x_[i] - x0_[i]) / h, vy = (y_[i] - y0_[i]) / h;
      const float speed = std::sqrt(vx * vx + vy * vy);
      // A drop caught between a body and something else is pushed out of each in turn, and
      // how far it went says nothing of how fast it goes: a body gives it no more than its
      // own speed there, on top of what the drop had.
      float most = fastestOut;
      if (pushedAt_[i] != kNotPushed)
        most = std::min(most,
                        std::sqrt(vx_[i] * vx_[i] + vy_[i] * vy_[i]) + pushedAt_[i] + kPushSlack);
      if (!std::isfinite(speed)) {
        x_[i] = x0_[i];
        y_[i] = y0_[i];
        vx = vy = 0;
      } else if (speed > most) {
        vx *= most / speed;
        vy *= most / speed;
      }
      vx_[i] = vx;
      vy_[i] = vy;
    }
  }
  FindContacts(rows, sink);
  shapes_.ApplyImpulses(fastest);
}

}  // namespace pourly
