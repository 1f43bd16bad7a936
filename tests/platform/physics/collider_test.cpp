// Colliders as fixtures: compound bodies, colliders without a body, switching
// colliders on and off, shapes and re-parenting.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"
#include "platform/physics/internal/polygon_split.h"

namespace pourly::testing {
namespace {

class ColliderTest : public EngineTest {};

// What a horizontal ray at height y, coming from the left, hits first.
std::string FirstHitAt(float y, int mask = Physics2D::AllLayers) {
  // The ray runs from x -50 to x 50, so a collider beyond that is not found. An empty name means
  // that nothing was hit.
  RaycastHit2D hit = Physics2D::Raycast({-50, y}, {1, 0}, 100, mask);
  return hit ? hit.collider->gameObject().name() : "";
}

TEST_F(ColliderTest, CollidersBelowABodyAreItsFixturesPlacedFromTheirTransforms) {
  GameObject* root = MakeObject("Root", {2, 0});
  root->transform().SetEulerAngles({0, 0, 90});
  AddBox(root, {0.5f, 0.5f});
  // Local (1, 0) under a root turned 90 degrees: world (2, 1).
  GameObject* arm = MakeObject("Arm", {0, 0}, &root->transform());
  arm->transform().SetLocalPosition({1, 0, 0});
  AddBox(arm, {0.2f, 0.2f});
  GameObject* deep = MakeObject("Deep", {0, 0}, &arm->transform());
  deep->transform().SetLocalPosition({2, 0, 0});  // world (2, 3)
  AddCircle(deep, 0.1f);
  GameObject* own = MakeObject("Own", {0, 0}, &root->transform());
  own->transform().SetLocalPosition({4, 0, 0});  // world (2, 4), a body of its own
  AddCircle(own, 0.1f);
  Rigidbody2D* ownBody = AddBody(own, RigidbodyType2D::Kinematic);
  // Added last, so the body has to gather colliders that already exist, and to pass over the one
  // that "Own" has claimed.
  Rigidbody2D* rb = AddBody(root, RigidbodyType2D::Kinematic);

  // The root's own box, the arm and the circle two levels down.
  EXPECT_EQ(rb->attachedColliders().size(), 3u);
  EXPECT_EQ(ownBody->attachedColliders().size(), 1u);
  EXPECT_EQ(arm->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(deep->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(own->GetComponent<Collider2D>()->attachedRigidbody(), ownBody);
  EXPECT_EQ(FirstHitAt(1), "Arm");
  EXPECT_EQ(FirstHitAt(3), "Deep");
  EXPECT_EQ(FirstHitAt(4), "Own");
  // The body turns as one: a quarter turn back puts the arm at (3, 0).
  rb->SetAngularVelocity(-45 * 60.0f);
  Frames(2);
  EXPECT_NEAR(arm->transform().position().x, 3, 1e-3);
  EXPECT_NEAR(arm->transform().position().y, 0, 1e-3);
  // Asks the collider itself, since a correct transform alone would not show that the fixture came
  // along.
  EXPECT_TRUE(arm->GetComponent<Collider2D>()->OverlapPoint({3, 0}));
}

TEST_F(ColliderTest, ACollidersBodyIsTheNearestOneAbove) {
  GameObject* outer = MakeObject("Outer", {0, 0});
  AddBody(outer);
  GameObject* inner = MakeObject("Inner", {0, 0}, &outer->transform());
  Rigidbody2D* innerBody = AddBody(inner);
  GameObject* leaf = MakeObject("Leaf", {0, 0}, &inner->transform());
  EXPECT_EQ(AddBox(leaf, {1, 1})->attachedRigidbody(), innerBody);
  // Without the inner body the leaf joins the outer one; without any, a static body of its own.
  innerBody->SetEnabled(false);
  // No frame runs between the switch and this check, so the collider changes bodies as soon as one
  // is disabled.
  EXPECT_EQ(leaf->GetComponent<Collider2D>()->attachedRigidbody(),
            outer->GetComponent<Rigidbody2D>());
  outer->GetComponent<Rigidbody2D>()->SetEnabled(false);
  EXPECT_EQ(leaf->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
  // The box keeps its fixture even though no Rigidbody2D holds it any more.
  EXPECT_EQ(leaf->GetComponent<Collider2D>()->fixtureCount(), 1);
}

TEST_F(ColliderTest, SwitchingAColliderMakesAndDropsItsFixtures) {
  GameObject* go = MakeObject("Wall", {0, 0});
  BoxCollider2D* box = AddBox(go, {1, 4});
  struct Step {
    const char* what;
    bool colliderOn, objectOn;
    bool hit;
  } steps[] = {
      {"on", true, true, true},
      {"collider off", false, true, false},
      {"collider on again", true, true, true},
      {"object off", true, false, false},
      {"object on again", true, true, true},
  };
  // One object goes through the rows in order, so each "again" row checks that fixtures come back
  // after being dropped.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    box->SetEnabled(s.colliderOn);
    go->SetActive(s.objectOn);
    // Both the collider and its object must be on; either one being off leaves no fixture at all.
    EXPECT_EQ(box->fixtureCount(), s.hit ? 1 : 0);
    EXPECT_EQ(FirstHitAt(0) == "Wall", s.hit);
  }
}

TEST_F(ColliderTest, AStaticFloorHoldsUpBodiesAndTakesThemAlongWhenMoved) {
  for (bool withBody : {false, true}) {
    SCOPED_TRACE(withBody ? "a static body" : "a collider with no body");
    GameObject* floor = MakeObject("Floor", {0, 0});
    AddBox(floor, {10, 1});
    if (withBody) AddBody(floor, RigidbodyType2D::Static);
    GameObject* ball = MakeObject("Ball", {0, 3});
    AddCircle(ball, 0.5f);
    AddBody(ball);
    Frames(120);  // long enough for the ball to fall asleep on it
    // The floor's top is at 0.5 and the ball's radius is 0.5, so its centre rests at 1.
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
    floor->transform().SetPosition({0, -2, 0});
    // Box2D does not move a sleeping body, so the shifted floor has to wake the ball before it can
    // follow down to -2 + 0.5 + 0.5 = -1.
    Frames(120);
    EXPECT_NEAR(ball->transform().position().y, -1.0f, 0.02f);
    DestroyImmediate(ball);
    // Both objects go before the second round, which builds its floor and ball in the same places.
    DestroyImmediate(floor);
  }
}

TEST_F(ColliderTest, ShapeChangesAndScaleReshapeTheFixtures) {
  GameObject* go = MakeObject("Plank", {0, 0});
  BoxCollider2D* box = AddBox(go, {1, 1});
  // A box 1 tall reaches up to 0.5 only; at 4 tall it reaches 2, and the same ray hits it.
  EXPECT_EQ(FirstHitAt(1.5f), "");
  box->SetSize({1, 4});
  EXPECT_EQ(FirstHitAt(1.5f), "Plank");
  // The box now spans y 8 to 12, so it leaves the ray at 1.5 and meets the one at 11.5.
  box->SetOffset({0, 10});
  EXPECT_EQ(FirstHitAt(1.5f), "");
  EXPECT_EQ(FirstHitAt(11.5f), "Plank");
  box->SetOffset({0, 0});
  go->transform().SetLocalScale({1, 0.25f, 1});  // back to 1 tall
  // No frame has run since the scale changed, so the query itself has to see the new shape, which
  // ends at 0.5.
  EXPECT_EQ(FirstHitAt(0.75f), "");
  EXPECT_EQ(FirstHitAt(0.25f), "Plank");
}

TEST_F(ColliderTest, AColliderMovedUnderABodyBecomesPartOfIt) {
  GameObject* body = MakeObject("Body", {0, 0});
  // Kinematic, so that gravity does not carry the pair away from height 0 during the frames below.
  Rigidbody2D* rb = AddBody(body, RigidbodyType2D::Kinematic);
  GameObject* loose = MakeObject("Loose", {5, 0});
  Collider2D* c = AddBox(loose, {1, 1});
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  loose->transform().SetParent(&body->transform());
  Frame();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  // The body's object has no collider, so only the adopted box can be hit.
  EXPECT_EQ(FirstHitAt(0), "Loose");
  loose->transform().SetParent(nullptr);
  Frame();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_TRUE(rb->attachedColliders().empty());
}

TEST_F(ColliderTest, ConcavePolygonsBecomeConvexPiecesOfOneCollider) {
  // An L: a concave outline of six corners.
  std::vector<Vec2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  auto pieces = SplitConvex(l);
  float area = 0;
  for (auto& p : pieces) {
    EXPECT_TRUE(IsConvex(p));
    // A positive value means counter-clockwise corners, which every piece must have.
    EXPECT_GT(SignedArea2(p), 0);
    // SignedArea2 gives twice the area, hence the half.
    area += SignedArea2(p) / 2;
  }
  // The L is a 2 x 1 foot and a 1 x 1 upright, 3 in all; a sum that differs would mean that pieces
  // overlap or leave a gap.
  EXPECT_NEAR(area, 3, 1e-5);
  EXPECT_EQ(SplitConvex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).size(), 1u);  // convex: one piece
  EXPECT_EQ(SplitConvex({{0, 0}, {1, 0}, {2, 0}}).size(), 0u);          // a line has no area
  // Clockwise input is taken as well.
  EXPECT_EQ(SplitConvex({{0, 1}, {1, 1}, {1, 0}, {0, 0}}).size(), 1u);

  GameObject* go = MakeObject("L", {0, 0});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  poly->SetPoints(l);
  // Each convex piece becomes one fixture, yet all of them belong to the same collider.
  EXPECT_EQ(poly->fixtureCount(), static_cast<int>(pieces.size()));
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
  EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));  // the notch
}

}  // namespace
}  // namespace pourly::testing
