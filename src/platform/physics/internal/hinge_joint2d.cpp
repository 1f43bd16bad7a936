/*
 * Keeps a Box2D revolute joint in line with the component's fields, which hold degrees where Box2D
 * takes radians. Enabling builds the joint at once or, while a body is missing, queues the
 * component with the world's parts. The setters store a value before passing it to a live joint,
 * so one set earlier is picked up by TryBuild. Disabling leaves the queue and destroys the joint.
 */
#include "platform/physics/internal/hinge_joint2d.h"

#include <box2d/box2d.h>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

void HingeJoint2D::Describe(Describer<HingeJoint2D>& d) {
  d.field("connectedBody", &HingeJoint2D::connectedBody)
      .field("anchor", &HingeJoint2D::anchor)
      .field("connectedAnchor", &HingeJoint2D::connectedAnchor)
      .field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor)
      .field("useLimits", &HingeJoint2D::useLimits)
      .field("lowerAngle", &HingeJoint2D::lowerAngle)
      .field("upperAngle", &HingeJoint2D::upperAngle)
      .field("useMotor", &HingeJoint2D::useMotor)
      .field("motorSpeed", &HingeJoint2D::motorSpeed)
      .field("maxMotorTorque", &HingeJoint2D::maxMotorTorque);
}

void HingeJoint2D::OnEnable() {
  state_.world = &PhysicsWorld::Current();
  if (!TryBuild()) state_.world->parts().WaitForBodies(*this);
}

void HingeJoint2D::OnDisable() {
  if (state_.world) state_.world->parts().StopWaiting(*this);
  Drop();
}

// False means a needed body does not exist yet and the caller should wait; a joint already built
// counts as success and is not made twice.
bool HingeJoint2D::TryBuild() {
  if (state_.joint) return true;
  Rigidbody2D* own = gameObject().GetComponent<Rigidbody2D>();
  if (!own || !own->state_.body) return false;
  b2Body* b = own->state_.body;
  b2Body* a = &state_.world->parts().ground();
  if (connectedBody.handle().index != 0) {
    // Set in the scene: wait for that body, never fall back to the world.
    if (!connectedBody || !connectedBody->state_.body) return false;
    a = connectedBody->state_.body;
  }
  b2RevoluteJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorB.Set(anchor.x, anchor.y);
  if (autoConfigureConnectedAnchor) {
    // Both anchors name the same world point, so the joint starts with nothing to correct:
    // unrotated bodies a at (2, 0) and b at (5, 0) with anchor (1, 0) meet at (6, 0), which gives
    // a connected anchor of (4, 0).
    b2Vec2 world = b->GetWorldPoint(def.localAnchorB);
    def.localAnchorA = a->GetLocalPoint(world);
    connectedAnchor = {def.localAnchorA.x, def.localAnchorA.y};
  } else {
    def.localAnchorA.Set(connectedAnchor.x, connectedAnchor.y);
  }
  // The pose at build time is angle zero for the limits and jointAngle: built with b at 30 degrees
  // and a at 10, turning b to 50 reads 20.
  def.referenceAngle = b->GetAngle() - a->GetAngle();
  def.enableLimit = useLimits;
  def.lowerAngle = lowerAngle * kDeg2Rad;
  def.upperAngle = upperAngle * kDeg2Rad;
  def.enableMotor = useMotor;
  def.motorSpeed = motorSpeed * kDeg2Rad;
  def.maxMotorTorque = maxMotorTorque;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  state_.joint = b->GetWorld()->CreateJoint(&def);
  return true;
}

void HingeJoint2D::Drop() {
  if (!state_.joint) return;
  state_.joint->GetBodyA()->GetWorld()->DestroyJoint(state_.joint);
  state_.joint = nullptr;
}

// Unlike Drop, this clears the pointer without DestroyJoint, so it fits only a joint that Box2D
// has already destroyed. A component still active then waits to be built again.
void HingeJoint2D::Lost() {
  state_.joint = nullptr;
  if (state_.world && enabled() && gameObject().activeInHierarchy())
    state_.world->parts().WaitForBodies(*this);
}

// The cast is unchecked and relies on TryBuild creating the joint from a b2RevoluteJointDef.
static b2RevoluteJoint* revolute(b2Joint* j) {
  return static_cast<b2RevoluteJoint*>(j);
}

void HingeJoint2D::SetUseMotor(bool on) {
  useMotor = on;
  if (state_.joint) revolute(state_.joint)->EnableMotor(on);
}

void HingeJoint2D::SetMotorSpeed(float degreesPerSecond) {
  motorSpeed = degreesPerSecond;
  if (state_.joint) {
    revolute(state_.joint)->SetMotorSpeed(degreesPerSecond * kDeg2Rad);
    state_.joint->GetBodyB()->SetAwake(true);
  }
}

void HingeJoint2D::SetLimits(bool use, float lower, float upper) {
  useLimits = use;
  lowerAngle = lower;
  upperAngle = upper;
  if (!state_.joint) return;
  revolute(state_.joint)->EnableLimit(use);
  // Box2D asserts that the lower limit does not exceed the upper.
  revolute(state_.joint)->SetLimits(lower * kDeg2Rad, upper * kDeg2Rad);
}

float HingeJoint2D::jointAngle() const {
  return state_.joint ? revolute(state_.joint)->GetJointAngle() * kRad2Deg : 0;
}

float HingeJoint2D::jointSpeed() const {
  return state_.joint ? revolute(state_.joint)->GetJointSpeed() * kRad2Deg : 0;
}

}  // namespace pourly
