// Bodies on real Box2D: types changed at run time, mass, forces, simulation flag,
// constraints, and the transform <-> body sync.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

namespace pourly::testing {
namespace {

class BodyTest : public EngineTest {};

struct TypeCase {
  const char* name;
  RigidbodyType2D type;
  Vec2 velocity;
  // Whether y drops below 9.5 from its start at 10.
  bool falls;
  // Whether the object leaves its place in either direction, by falling or by drifting sideways.
  bool moves;
};

TEST_F(BodyTest, EachBodyTypeMovesAsItShould) {
  const TypeCase cases[] = {
      {"dynamic falls", RigidbodyType2D::Dynamic, {0, 0}, true, true},
      {"kinematic keeps its velocity, no gravity", RigidbodyType2D::Kinematic, {1, 0}, false, true},
      {"static stays", RigidbodyType2D::Static, {1, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = MakeObject(c.name, {0, 10});
    AddBox(go, {1, 1});
    Rigidbody2D* rb = AddBody(go, c.type);
    rb->SetVelocity(c.velocity);
    // Thirty frames are half a second, so the kinematic body at speed 1 covers about 0.5, well
    // past the 0.25 asked for below. The static one is given the same velocity and must ignore it.
    Frames(30);
    Vec3 p = go->transform().position();
    EXPECT_EQ(p.y < 9.5f, c.falls);
    EXPECT_EQ(std::fabs(p.x) > 0.25f || p.y < 9.5f, c.moves);
    // The next case starts at the same spot, so this object has to be gone first.
    DestroyImmediate(go);
  }
}

TEST_F(BodyTest, TypeChangesAtRunTimeFreezeAndRelease) {
  GameObject* go = MakeObject("Glass", {0, 10});
  AddBox(go, {1, 1});
  Rigidbody2D* rb = AddBody(go);
  rb->SetBodyType(RigidbodyType2D::Static);
  Frames(20);
  EXPECT_FLOAT_EQ(go->transform().position().y, 10);
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  // Going back to dynamic must also set the body moving again after it stood still for twenty
  // frames.
  Frames(20);
  EXPECT_LT(go->transform().position().y, 9.5f);
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
}

TEST_F(BodyTest, AutomaticMassIsAreaTimesDensityAndASetMassStays) {
  GameObject* go = MakeObject("Line", {0, 0});
  GameObject* a = MakeObject("A", {0, 0}, &go->transform());
  GameObject* b = MakeObject("B", {3, 0}, &go->transform());
  BoxCollider2D* boxA = AddBox(a, {2, 0.5f});
  AddBox(b, {1, 1});
  Rigidbody2D* rb = AddBody(go);
  EXPECT_FALSE(rb->useAutoMass());
  EXPECT_FLOAT_EQ(rb->mass(), 1);  // a fresh body's set mass
  rb->SetUseAutoMass(true);
  // The colliders of both children count, at density 1: 2 x 0.5 + 1 x 1 = 2.
  EXPECT_NEAR(rb->mass(), 2.0f, 1e-4);
  rb->SetUseAutoMass(false);
  EXPECT_NEAR(rb->mass(), 2.0f, 1e-4);  // switching off keeps the mass it had
  rb->SetMass(rb->mass() * 500);
  EXPECT_NEAR(rb->mass(), 1000, 1e-2);
  boxA->SetSize({2, 0.05f});  // a thinner collider leaves a set mass alone
  EXPECT_NEAR(rb->mass(), 1000, 1e-2);
  rb->SetUseAutoMass(true);
  // Automatic mass replaces the set 1000 and uses the box as it is now, including the change made
  // while it was off: 2 x 0.05 + 1 x 1 = 1.1.
  EXPECT_NEAR(rb->mass(), 1.1f, 1e-4);
}

TEST_F(BodyTest, ABodyWithoutCollidersReportsTheEnginesDefaultMass) {
  GameObject* go = MakeObject("Empty", {0, 0});
  GameObject* seg = MakeObject("Collider", {0, 0}, &go->transform());
  // The only collider is switched off, so the body has no area to take a mass from.
  AddBox(seg, {1, 0.1f})->SetEnabled(false);
  Rigidbody2D* rb = AddBody(go);
  rb->SetUseAutoMass(true);
  EXPECT_FLOAT_EQ(rb->mass(), 1);
  rb->SetUseAutoMass(false);
  rb->SetMass(500);
  // Box2D works out a body's mass anew when a fixture with density is added, so the set 500 has to
  // be put back after that.
  seg->GetComponent<BoxCollider2D>()->SetEnabled(true);
  EXPECT_NEAR(rb->mass(), 500, 1e-3);
}

TEST_F(BodyTest, AddForceActsOverOneStep) {
  // Without gravity, the force is the only thing that changes the velocity.
  PhysicsWorld::Current().SetGravity({0, 0});
  GameObject* go = MakeObject("P", {0, 0});
  AddCircle(go, 0.1f);
  Rigidbody2D* rb = AddBody(go);
  rb->SetMass(2);
  rb->AddForce({12, 0});
  Frame();
  EXPECT_NEAR(rb->velocity().x, 12.0f / 2 / 60, 1e-5);  // F/m * dt, not an impulse
  Frame();
  EXPECT_NEAR(rb->velocity().x, 12.0f / 2 / 60, 1e-5);  // and only once
  rb->AddForce({2, 0}, ForceMode2D::Impulse);
  // An impulse acts at once, with no frame in between: 2 / 2 = 1 on top of the 0.1 left by the
  // force.
  EXPECT_NEAR(rb->velocity().x, 0.1f + 1.0f, 1e-5);
}

TEST_F(BodyTest, GravityScaleScalesTheFall) {
  GameObject* half = MakeObject("Half", {0, 0});
  AddCircle(half, 0.1f);
  AddBody(half)->SetGravityScale(0.5f);
  GameObject* full = MakeObject("Full", {5, 0});
  AddCircle(full, 0.1f);
  AddBody(full);
  GameObject* up = MakeObject("Up", {10, 0});
  AddCircle(up, 0.1f);
  AddBody(up)->SetGravityScale(-0.5f);
  Frames(30);
  // The objects start at y 0, so the height reached is itself the drop, a negative number. They
  // stand 5 apart so that they never touch.
  const float fullDrop = full->transform().position().y;
  EXPECT_NEAR(half->transform().position().y, fullDrop / 2, 1e-3);
  // A negative scale makes the body rise: where the full one is at -1.2, this one is at 0.6.
  EXPECT_NEAR(up->transform().position().y, -fullDrop / 2, 1e-3);
}

TEST_F(BodyTest, AnUnsimulatedBodyStandsStillAndIsNotHit) {
  GameObject* go = MakeObject("Frozen", {0, 5});
  AddBox(go, {1, 1});
  Rigidbody2D* rb = AddBody(go);
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetSimulated(false);
  Frames(10);
  EXPECT_FLOAT_EQ(go->transform().position().y, 5);
  EXPECT_FALSE(Physics2D::Raycast({-5, 5}, {1, 0}, 10));
  // No frame runs before the next ray, so switching simulation on has to make the body hittable
  // immediately.
  rb->SetSimulated(true);
  EXPECT_TRUE(Physics2D::Raycast({-5, 5}, {1, 0}, 10));
}

TEST_F(BodyTest, GameCodeMovesBodiesAndStepsWriteThemBack) {
  PhysicsWorld::Current().SetGravity({0, 0});
  GameObject* parent = MakeObject("Parent", {10, 0});
  GameObject* go = MakeObject("Ball", {0, 0}, &parent->transform());
  AddCircle(go, 0.5f);
  Rigidbody2D* rb = AddBody(go);
  // MakeObject sets the world position after parenting, so the ball is at x 0 although its parent
  // is at 10.
  EXPECT_NEAR(rb->position().x, 0, 1e-5);
  go->transform().SetPosition({3, 4, 2});
  rb->SetVelocity({1, 0});
  Frame();
  // The step first takes over the position set by game code, then adds one frame of motion at
  // speed 1.
  EXPECT_NEAR(rb->position().x, 3 + 1.0f / 60, 1e-4);
  EXPECT_NEAR(go->transform().position().x, 3 + 1.0f / 60, 1e-4);
  EXPECT_NEAR(go->transform().position().z, 2, 1e-5);  // depth is the object's own
  parent->transform().SetPosition({20, 0, 0});         // moving the parent carries the body
  Frame();
  // The parent went from 10 to 20, which adds 10 to the 3 set before, and two frames of motion
  // have passed by now.
  EXPECT_NEAR(rb->position().x, 13 + 2.0f / 60, 1e-3);
  go->transform().SetEulerAngles({0, 0, 90});
  Frame();
  EXPECT_NEAR(rb->rotation(), 90, 1e-3);
}

TEST_F(BodyTest, FrozenAxesAndRotationStay) {
  GameObject* ground = MakeObject("Ground", {0, -1});
  AddBox(ground, {20, 1});
  struct Case {
    bool x, y, rotation;
  } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    GameObject* go = MakeObject("Block", {0, 3});
    AddBox(go, {1, 1});
    Rigidbody2D* rb = AddBody(go);
    // Constraints come before the velocities, so a frozen axis has to hold against a velocity
    // given later.
    rb->SetConstraints(c.x, c.y, c.rotation);
    rb->SetVelocity({2, 0});
    // Left free, this would turn the block by about 45 degrees in the half second that follows.
    rb->SetAngularVelocity(90);
    Frames(30);
    Vec3 p = go->transform().position();
    // Comparing with the flag checks both ways: a frozen axis must stay within 0.001, and a free
    // one must leave that range. At speed 2, a free x moves about 1.
    EXPECT_EQ(std::fabs(p.x) < 1e-3f, c.x);
    EXPECT_EQ(std::fabs(p.y - 3) < 1e-3f, c.y);
    if (c.rotation) {
      EXPECT_FLOAT_EQ(rb->rotation(), 0);
    }
    // Placed elsewhere by game code, it is held there from then on.
    go->transform().SetPosition({1, 4, 0});
    // A second run from the new place shows that the hold is on the current position, not on the
    // one where the constraint was set.
    Frames(30);
    p = go->transform().position();
    EXPECT_EQ(std::fabs(p.x - 1) < 1e-3f, c.x);
    EXPECT_EQ(std::fabs(p.y - 4) < 1e-3f, c.y);
    DestroyImmediate(go);
  }
}

TEST_F(BodyTest, ACopyOfATemplateGetsABodyOfItsOwn) {
  GameObject* original = MakeObject("Drop", {0, 0});
  AddCircle(original, 0.1f);
  AddBody(original);
  GameObject* copy = Instantiate(*original);
  copy->transform().SetPosition({5, 0, 0});
  Rigidbody2D* rb = copy->GetComponent<Rigidbody2D>();
  // The copy has its body straight after Instantiate, before any frame has run.
  ASSERT_TRUE(rb->hasBody());
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 2u);
  Frame();
  // The copy's body is where the copy was put, not at the template's origin.
  EXPECT_NEAR(rb->position().x, 5, 1e-5);
  DestroyImmediate(copy);
  // Destroying the copy takes away its own body and leaves the template's.
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 1u);
}

}  // namespace
}  // namespace pourly::testing
