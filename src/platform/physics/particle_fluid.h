#pragma once
// The drops of a fluid as particles of one solver, in flat arrays, instead of a Box2D body each.
// Position-based: each of a few sub-steps moves every drop by its velocity, then pushes drops
// out of each other (neighbours from a uniform grid) and out of the world's bodies, and takes the
// velocity from how far each drop really went. No spring stiffness to tune against the step, so a
// deep pile stands still at the game's 1/60 s where a pressure solver needs far shorter steps;
// and a drop stays a position and a velocity, which is all that the body component's velocity,
// forces and gravity scale need. Bodies take back the push their shapes gave (two-way).
// A drop's collider makes it touch: without one it still moves, but meets nothing. Drops that
// begin to touch a body, a counting area or another drop are reported once, as Box2D's contacts
// are, for the world to send as contact and trigger events.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/particle_grid.h"
#include "platform/physics/particle_shapes.h"

class b2World;

namespace pourly {

class Collider2D;
class CollisionMatrix;

// Where the fluid reports the pairs that began to touch in a step.
class ParticleContactSink {
 public:
  virtual ~ParticleContactSink() = default;
  virtual void Began(Collider2D& drop, Collider2D& other, bool trigger, Vec2 point,
                     Vec2 relativeVelocity) = 0;
};

class ParticleFluid {
 public:
  using Id = uint32_t;  // 0 is no drop

  struct Def {
    Vec2 position{}, velocity{};
    float mass = 1, gravityScale = 1, linearDrag = 0;
    void* owner = nullptr;
  };
  Id Add(const Def& def);
  void Remove(Id id);
  size_t size() const { return x_.size(); }

  Vec2 position(Id id) const;
  void SetPosition(Id id, Vec2 p);
  Vec2 velocity(Id id) const;
  void SetVelocity(Id id, Vec2 v);
  // A force acts over the next step; an impulse changes the velocity at once.
  void AddForce(Id id, Vec2 f);
  void AddImpulse(Id id, Vec2 j);
  float mass(Id id) const;
  void SetMass(Id id, float m);
  void SetGravityScale(Id id, float g);
  void SetLinearDrag(Id id, float d);
  void SetSimulated(Id id, bool on);
  // The drop's collider, a circle of `radius` on `layer`; null: it touches nothing.
  void SetCollider(Id id, Collider2D* collider, float radius, int layer);
  void SetLayer(Id id, int layer);

  // Box2D's step comes between these two: the fluid meets the bodies where they were and
  // where they went. `matrix` says which layers touch.
  void BeforeBodies(b2World& world);
  void Step(b2World& world, float dt, Vec2 gravity, const CollisionMatrix& matrix,
            ParticleContactSink& sink);

  // Every drop's owner and place, for writing poses back.
  template <class F>
  void ForEach(F&& visit) const {
    for (size_t i = 0; i < x_.size(); ++i) visit(owner_[i], Vec2{x_[i], y_[i]});
  }
  // Every drop's place and velocity, in the fluid's own order (which depends only on the order
  // drops came and went), for fingerprints of the world.
  template <class F>
  void ForEachMotion(F&& visit) const {
    for (size_t i = 0; i < x_.size(); ++i) visit(Vec2{x_[i], y_[i]}, Vec2{vx_[i], vy_[i]});
  }

  // Sub-steps a step, and passes of the pushes in each.
  int subSteps = 4;
  int iterations = 4;
  // Passes that put right, in place only, what overlapped before a sub-step began.
  int settlingPasses = 2;

  // A nearest hit of a ray among the drops whose layer is in `mask`.
  struct Hit {
    Collider2D* collider = nullptr;
    Vec2 point{}, normal{};
    float fraction = 1;
  };
  Hit Raycast(Vec2 from, Vec2 to, int mask) const;

 private:
  using Rows = std::array<uint32_t, 32>;  // which layers each layer touches, as bits
  size_t Index(Id id) const { return slot_[id]; }
  void SubStep(float h, const Rows& rows);
  void Sort();
  template <class F>
  void ForPairs(F&& visit) const;
  void FindPairs(const Rows& rows);
  void LimitParting(float h);
  void PushApart(bool settling);
  void PushOutOfBodies(float h, const Rows& rows, bool settling);
  void FindContacts(const Rows& rows, ParticleContactSink& sink);
  void Touch(size_t i, Collider2D& other, bool trigger, Vec2 point, Vec2 relativeVelocity,
             ParticleContactSink& sink);

  // Per drop, by index.
  std::vector<float> x_, y_, x0_, y0_, vx_, vy_, fx_, fy_;
  std::vector<float> inverseMass_, gravityScale_, drag_, radius_;
  std::vector<int> layer_;
  std::vector<uint8_t> simulated_;
  std::vector<Collider2D*> collider_;
  std::vector<void*> owner_;
  std::vector<Id> id_;
  // What each drop touched at the end of the last step (collider keys), kTouches a drop.
  static constexpr int kTouches = 12;
  std::vector<uint64_t> touched_, touching_;
  std::vector<uint8_t> touchedCount_, touchingCount_;

  std::vector<size_t> slot_{0};  // by id
  std::vector<Id> freeIds_;

  // The drops that touch, in grid order, for the pushes of one sub-step.
  std::vector<int> solid_;
  std::vector<float> px_, py_;  // their places, for the grid
  std::vector<float> sx_, sy_, sx0_, sy0_, sr_, sw_;
  std::vector<int> sl_;
  // The fastest surface of a body that pushed each drop in the sub-step (sorted, then by
  // index); kNotPushed when none did.
  static constexpr float kNotPushed = -1;
  std::vector<float> sp_, pushedAt_;
  struct Pair {
    uint32_t a, b;         // sorted slots
    float reach, apart;    // touching distance, and how far apart this sub-step's passes push
    float shareA, shareB;  // of a push, by their inverse masses
  };
  std::vector<Pair> pairs_;
  float maxRadius_ = 0;
  ParticleGrid grid_;
  ParticleShapes shapes_;
};

}  // namespace pourly
