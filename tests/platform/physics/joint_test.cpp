// Hinges: pinned to the world or to another body, with limits and a motor, and made
// whenever the bodies they join exist.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"
#include "platform/physics/internal/hinge_joint2d.h"

namespace pourly::testing {
namespace {

class JointTest : public EngineTest {};

// A bar 2 long, its left end at the origin.
GameObject* Bar(Vec2 centre = {1, 0}) {
  GameObject* bar = MakeObject("Bar", centre);
  AddBox(bar, {2, 0.2f});
  AddBody(bar);
  return bar;
}

HingeJoint2D* PinLeftEnd(GameObject* bar) {
  auto* hinge = bar->AddComponent<HingeJoint2D>();
  hinge->anchor = {-1, 0};
  return hinge;
}

TEST_F(JointTest, APinnedBarSwingsAboutItsPinWithinItsLimits) {
  struct Case {
    bool limits;
    float lowest;  // degrees: free, it swings down and nearly up the other side
  } cases[] = {{false, -175}, {true, -30}};
  for (const auto& c : cases) {
    GameObject* bar = Bar();
    auto* hinge = bar->AddComponent<HingeJoint2D>();
    hinge->anchor = {-1, 0};
    hinge->useLimits = c.limits;
    hinge->lowerAngle = -30;
    hinge->upperAngle = 30;
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);  // made again from the fields above
    float lowest = 0;
    for (int i = 0; i < 120; ++i) {
      Frame();
      lowest = std::min(lowest, bar->GetComponent<Rigidbody2D>()->rotation());
      // The pinned end stays where it was.
      Vec3 pin = bar->transform().TransformPoint({-1, 0, 0});
      ASSERT_NEAR(pin.x, 0, 0.02f);
      ASSERT_NEAR(pin.y, 0, 0.02f);
    }
    EXPECT_NEAR(lowest, c.lowest, 3);
    EXPECT_NEAR(hinge->jointAngle(), bar->GetComponent<Rigidbody2D>()->rotation(), 1e-3);
    DestroyImmediate(bar);
  }
}

TEST_F(JointTest, AMotorTurnsTheBarAtItsSpeed) {
  PhysicsWorld::Current().SetGravity({0, 0});
  GameObject* bar = Bar();
  auto* hinge = PinLeftEnd(bar);
  hinge->useMotor = true;
  hinge->motorSpeed = 90;
  hinge->SetEnabled(false);
  hinge->SetEnabled(true);
  Frames(60);
  EXPECT_NEAR(hinge->jointSpeed(), 90, 0.5f);
  EXPECT_NEAR(hinge->jointAngle(), 90, 3);
  hinge->SetMotorSpeed(-45);
  Frames(30);
  EXPECT_NEAR(hinge->jointSpeed(), -45, 0.5f);
}

TEST_F(JointTest, AHingeWaitsForItsBodiesAndFollowsThem) {
  // The hinge comes first on its object; its body and the connected one come later.
  GameObject* bar = MakeObject("Bar", {1, 0});
  auto* hinge = bar->AddComponent<HingeJoint2D>();
  hinge->anchor = {-1, 0};
  GameObject* post = MakeObject("Post", {0, 0});
  hinge->connectedBody = AddBody(post, RigidbodyType2D::Kinematic);
  hinge->SetEnabled(false);
  hinge->SetEnabled(true);
  EXPECT_FALSE(hinge->hasJoint());
  AddBox(bar, {2, 0.2f});
  AddBody(bar);
  Frame();
  EXPECT_TRUE(hinge->hasJoint());
  // Moving the post carries the bar's end along.
  post->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  Frames(60);
  Vec3 pin = bar->transform().TransformPoint({-1, 0, 0});
  EXPECT_NEAR(pin.x, post->transform().position().x, 0.02f);
  // The connected body going takes the joint; it comes back with the body.
  post->GetComponent<Rigidbody2D>()->SetEnabled(false);
  EXPECT_FALSE(hinge->hasJoint());
  post->GetComponent<Rigidbody2D>()->SetEnabled(true);
  Frame();
  EXPECT_TRUE(hinge->hasJoint());
  // A connected body that is destroyed is not replaced by the world.
  DestroyImmediate(post);
  Frame();
  EXPECT_FALSE(hinge->hasJoint());
}

}  // namespace
}  // namespace pourly::testing
