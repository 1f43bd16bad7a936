#pragma once
// A 2D body: one physics body that the colliders on its object, and on the
// descendants without a body of their own, are fixtures of. Settings may be set
// before the body exists (scene data, Awake of an earlier component); they are
// applied when it is made.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

class b2Body;
class b2Joint;

namespace pourly {

class PhysicsWorld;

class Rigidbody2D : public Component {
 public:
  static void Describe(Describer<Rigidbody2D>& d);

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // With automatic mass, mass is the colliders' area times their density.
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool on);
  float mass() const;
  void SetMass(float mass);  // ignored while useAutoMass is on
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
  // A body that is not simulated takes part in nothing: no contacts, no ray hits.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);
  // A dynamic body of the particle fluid has no Box2D body; everything above still holds.
  BodySolver solver() const { return solver_; }
  void SetSolver(BodySolver solver);

  // Constraints: a frozen axis keeps the coordinate it had when last placed (by the
  // scene or game code); a joint to the world holds it there.
  bool freezePositionX() const { return freezeX_; }
  bool freezePositionY() const { return freezeY_; }
  bool freezeRotation() const { return freezeRotation_; }
  void SetConstraints(bool freezeX, bool freezeY, bool freezeRotation);
  // Dynamic and frozen on every axis: only game code moves it, and nothing pushes it.
  bool heldStill() const;

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // A force acts over the next physics step; an impulse changes velocity at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

  Vec2 position() const;   // of the body, world units
  float rotation() const;  // degrees
  bool IsAwake() const;
  void WakeUp();

  const std::vector<Collider2D*>& attachedColliders() const { return state_.colliders; }
  bool hasBody() const { return state_.body != nullptr; }
  // A drop of the particle fluid now (it has no Box2D body then).
  bool isParticle() const { return state_.particle != 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  friend class HingeJoint2D;
  friend class PhysicsProbe;

  // Run-time state; a copy (Instantiate) starts without any.
  struct State {
    b2Body* body = nullptr;
    b2Joint* freeze = nullptr;  // holds frozen axes in place
    Transform* t = nullptr;     // this object's, kept at hand for the frame sync
    PhysicsWorld* world = nullptr;
    std::vector<Collider2D*> colliders;
    size_t index = 0;  // in the world's body list
    uint32_t syncedVersion = 0;
    Vec2 lastPos{};
    float lastAngle = 0;
    float z = 0;  // the object's world z, kept when poses are written back
    Vec2 pendingForce{};
    uint32_t particle = 0;  // its drop in the world's fluid, when it is one
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };

  void ApplyMass();
  void UpdateFreeze();
  void Collect(GameObject& go, bool isRoot);
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  // Frame sync, called by the world.
  void PushIfMoved();
  void PullPose();
  void MarkSynced();
  // As a drop of the fluid (rigidbody2d_particle.cpp).
  bool WantsParticle() const;
  void EnableParticle();
  void DisableParticle();
  void PushParticle();
  void PullParticle(Vec2 p);

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1;
  bool useAutoMass_ = false;
  float mass_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
  bool simulated_ = true;
  BodySolver solver_ = BodySolver::Box2D;
  bool freezeX_ = false, freezeY_ = false, freezeRotation_ = false;
  Vec2 velocity_{};
  float angularVelocity_ = 0;
  State state_;
};

}  // namespace pourly
