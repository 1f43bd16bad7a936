#pragma once
// A hinge: this object's body turns about an anchor point, pinned to another body or to
// the world, with optional angle limits and an optional motor. The joint is made once the
// bodies it joins exist, and made again if one of them is.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_registry.h"

class b2Joint;

namespace pourly {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D : public Component {
 public:
  static void Describe(Describer<HingeJoint2D>& d);

  Ref<Rigidbody2D> connectedBody;  // empty: pinned to the world
  Vec2 anchor{};                   // in this body's frame
  // In the connected body's frame (world units when pinned to the world); with
  // autoConfigureConnectedAnchor it is taken from where the anchor is when the joint is made.
  Vec2 connectedAnchor{};
  bool autoConfigureConnectedAnchor = true;
  bool useLimits = false;
  float lowerAngle = 0, upperAngle = 0;  // degrees from the angle at which the joint was made
  bool useMotor = false;
  float motorSpeed = 0;  // degrees per second
  float maxMotorTorque = 10000;

  void SetUseMotor(bool on);
  void SetMotorSpeed(float degreesPerSecond);
  void SetLimits(bool use, float lower, float upper);
  // The angle turned since the joint was made, and its speed; 0 without a joint.
  float jointAngle() const;
  float jointSpeed() const;
  bool hasJoint() const { return state_.joint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  struct State {
    b2Joint* joint = nullptr;
    PhysicsWorld* world = nullptr;
    bool waiting = false;  // in the world's list of joints to make
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };
  // Makes the joint if both bodies exist; false when it must wait.
  bool TryBuild();
  void Drop();
  void Lost();  // the physics engine destroyed the joint with one of its bodies

  State state_;
};

}  // namespace pourly
