// Ray casts, the layer collision matrix, and contact callbacks dispatched after
// the step to the collider's object and its body's object.
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/core/log.h"
#include "platform/physics/collision_matrix.h"

namespace pourly::testing {
namespace {

class QueryTest : public EngineTest {};

// The first ray starts at x = 0 with Near, Far and Trigger on the default layer and Ignored in
// front of them, so the wall it reports depends on both distance and mask.
TEST_F(QueryTest, RaycastReportsTheNearestEnabledHitOnTheMaskedLayers) {
  // Three walls in a row along x; the middle one on the ignore-ray-cast layer.
  GameObject* near = MakeObject("Near", {2, 0});
  AddBox(near, {0.5f, 2});
  GameObject* ignored = MakeObject("Ignored", {1, 0});
  // DefaultRaycastLayers leaves layer 2 out, so of the cases below only "every layer" stops at
  // this wall, at 1 - 0.25 = 0.75.
  ignored->SetLayer(2);
  AddBox(ignored, {0.5f, 2});
  GameObject* far = MakeObject("Far", {4, 0});
  AddBox(far, {0.5f, 2});
  GameObject* trigger = MakeObject("Trigger", {6, 0});
  AddBox(trigger, {0.5f, 2})->SetIsTrigger(true);
  GameObject* inside = MakeObject("Inside", {-3, 0});
  AddBox(inside, {1, 1});

  // Distances run to the face the ray meets: Near is 0.5 wide at x = 2, so its face is at 2 - 0.25
  // = 1.75, and a ray of 1.7 stops short of it. From x = 10 going left, the trigger's right face
  // at 6.25 gives 10 - 6.25 = 3.75, which also shows that a ray hits triggers. A ray that starts
  // inside a box reports it at distance 0.
  struct Case {
    const char* what;
    Vec2 origin, dir;
    float distance;
    int mask;
    // Empty when the ray should miss; hitDistance is then not compared.
    const char* hit;
    float hitDistance;
  } cases[] = {
      {"nearest of several", {0, 0}, {1, 0}, 10, Physics2D::DefaultRaycastLayers, "Near", 1.75f},
      {"every layer", {0, 0}, {1, 0}, 10, Physics2D::AllLayers, "Ignored", 0.75f},
      {"too short", {0, 0}, {1, 0}, 1.7f, Physics2D::DefaultRaycastLayers, "", 0},
      {"from behind", {10, 0}, {-1, 0}, 10, Physics2D::DefaultRaycastLayers, "Trigger", 3.75f},
      {"direction not unit", {0, 0}, {5, 0}, 10, Physics2D::DefaultRaycastLayers, "Near", 1.75f},
      {"a layer outside the mask", {3, 0}, {1, 0}, 10, 1 << 3, "", 0},
      {"starting inside", {-3, 0}, {1, 0}, 10, Physics2D::DefaultRaycastLayers, "Inside", 0},
      {"no direction", {0, 0}, {0, 0}, 10, Physics2D::AllLayers, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.distance, c.mask);
    EXPECT_EQ(hit ? hit.collider->gameObject().name() : "", c.hit);
    if (hit) {
      EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4);
    }
  }
  // Disables the component, not its object. The ray below passes no mask, and getting Far rather
  // than Ignored shows that the default mask skips layer 2 as well.
  near->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10).collider->gameObject().name(), "Far");
}

TEST_F(QueryTest, RaycastSeesWhatGameCodePlacedThisFrame) {
  GameObject* go = MakeObject("Moved", {0, 0});
  AddBox(go, {1, 1});
  // Moved after the collider was added, with no frame run before the rays: the first must find the
  // box at its new place and the second must find nothing left at the old one.
  go->transform().SetPosition({0, 5, 0});
  EXPECT_TRUE(Physics2D::Raycast({-5, 5}, {1, 0}, 10));
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 10));
}

TEST(CollisionMatrixTest, ReadsLayerPairsFromTheBuildList) {
  // A layer's number is its index in the list, so Water is 4 and Gas is 8, and a listed pair is
  // one that does not collide. An entry may be a name or a number: [8, 8] switches Gas off against
  // itself.
  struct Case {
    const char* json;
    const char* error;  // part of the message, or "" when it reads
  } cases[] = {
      {R"({"layers": ["Default", "", "", "", "Water", "", "", "", "Gas"], "collision": [["Gas", "Water"], [8, 8]]})",
       ""},
      {R"({"collision": [["Gas", "Default"]]})", "collision[0][0]: \"Gas\" is not a layer"},
      {R"({"collision": {"Gas": "Water"}})", "collision: expected a list of layer pairs"},
      {R"({"collision": [["Default"]]})", "collision[0]: expected a pair"},
      {R"({"collision": [["Default", 40]]})", "collision[0][1]: layer numbers run from 0 to 31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Outside the try below, so a bad pair has to get through here and be reported by FromBuild; a
    // throw at this point fails the test.
    BuildConfig build = BuildConfig::FromJson(nlohmann::json::parse(c.json), "b.json");
    if (std::string(c.error).empty()) {
      CollisionMatrix m = CollisionMatrix::FromBuild(build, "b.json");
      // One listed pair must hold in both orders, while pairs that are not listed, such as 4 with
      // 4, go on colliding.
      EXPECT_FALSE(m.Collides(8, 4));
      EXPECT_FALSE(m.Collides(4, 8));
      EXPECT_FALSE(m.Collides(8, 8));
      EXPECT_TRUE(m.Collides(4, 4));
      EXPECT_TRUE(m.Collides(0, 8));
    } else {
      try {
        CollisionMatrix::FromBuild(build, "b.json");
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        // The message must also name the source that was passed in, not just the place within it.
        EXPECT_NE(std::string(e.what()).find("b.json"), std::string::npos);
      }
    }
  }
}

TEST_F(QueryTest, LayersThatIgnoreEachOtherPassThrough) {
  // The matrix comes from the engine's options, so the engine is set up with them before the first
  // object is made.
  engine(EngineOptions{.build = BuildConfig::FromJson(
                           nlohmann::json::parse(R"({"layers": ["Default", "", "", "", "Water",
                               "", "", "", "Gas"], "collision": [["Gas", "Water"]]})"),
                           "test")});
  struct Case {
    int fallingLayer, floorLayer;
    bool rests;
  } cases[] = {{8, 4, false}, {4, 8, false}, {8, 0, true}, {4, 4, true}, {8, 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fallingLayer) + " on " + std::to_string(c.floorLayer));
    GameObject* floor = MakeObject("Floor", {0, 0});
    floor->SetLayer(c.floorLayer);
    AddBox(floor, {4, 1});
    AddBody(floor, RigidbodyType2D::Static);
    GameObject* ball = MakeObject("Ball", {0, 2});
    ball->SetLayer(c.fallingLayer);
    AddCircle(ball, 0.25f);
    AddBody(ball);
    Frames(60);
    // The floor's top is at 0.5, so a resting ball of radius 0.25 has its centre near 0.75, while
    // one that passed through is below 0.5 by now.
    EXPECT_EQ(ball->transform().position().y > 0.5f, c.rests);
    // Both objects go at once, so the next case's ball cannot land on what this one left behind.
    DestroyImmediate(ball);
    DestroyImmediate(floor);
  }
}

TEST_F(QueryTest, ALayerChangeTakesEffectOnContactsAlreadyTouching) {
  engine(EngineOptions{.build = BuildConfig::FromJson(
                           nlohmann::json::parse(R"({"layers": ["Default", "", "", "", "Water",
                               "", "", "", "Gas"], "collision": [["Gas", "Water"]]})"),
                           "test")});
  GameObject* floor = MakeObject("Floor", {0, 0});
  floor->SetLayer(4);
  AddBox(floor, {4, 1});
  GameObject* ball = MakeObject("Ball", {0, 1});
  ball->SetLayer(4);
  AddCircle(ball, 0.25f);
  AddBody(ball);
  // Lets the ball land and stay, as Water against itself is not listed. The contact therefore
  // exists before the layer changes.
  Frames(60);
  EXPECT_GT(ball->transform().position().y, 0.5f);
  // The ball sinks only if the touching pair is judged again by its new layers; a decision kept
  // from when the contact began would hold it up. Below -1 it is well clear of the floor's
  // underside at -0.5.
  ball->SetLayer(8);
  Frames(60);
  EXPECT_LT(ball->transform().position().y, -1);
}

TEST_F(QueryTest, ContactsAreDispatchedAfterTheStepToBothSides) {
  // A glass: a body with a trigger on a child; a ball falls into the trigger and
  // onto a floor.
  GameObject* glass = MakeObject("Glass", {0, 0});
  // Kinematic, so gravity leaves the glass in place. Area has no body of its own, which makes this
  // one the body its trigger belongs to.
  AddBody(glass, RigidbodyType2D::Kinematic);
  auto* glassLog = glass->AddComponent<ContactLog>();
  GameObject* area = MakeObject("Area", {0, 2}, &glass->transform());
  // The trigger spans y from 1.5 to 2.5, between the ball's start at 4 and the floor's top at
  // -0.5, so the ball enters it before it lands.
  AddBox(area, {2, 1})->SetIsTrigger(true);
  auto* areaLog = area->AddComponent<ContactLog>();
  GameObject* floor = MakeObject("Floor", {0, -1});
  AddBox(floor, {4, 1});
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* ball = MakeObject("Ball", {0, 4});
  AddCircle(ball, 0.25f);
  AddBody(ball);
  auto* ballLog = ball->AddComponent<ContactLog>();

  Frames(90);
  // The size checks are ASSERTs because the lines after them index into entries, which would be
  // out of bounds if a callback had not come.
  ASSERT_EQ(areaLog->entries.size(), 1u);
  EXPECT_EQ(areaLog->entries[0].kind, "trigger");
  EXPECT_EQ(areaLog->entries[0].other, "Ball");
  ASSERT_EQ(glassLog->entries.size(), 1u);  // the body's object hears its child's trigger
  EXPECT_EQ(glassLog->entries[0].other, "Ball");
  ASSERT_EQ(ballLog->entries.size(), 2u);
  EXPECT_EQ(ballLog->entries[0].kind, "trigger");
  EXPECT_EQ(ballLog->entries[0].other, "Area");
  EXPECT_EQ(ballLog->entries[1].kind, "collision");
  EXPECT_EQ(ballLog->entries[1].other, "Floor");
  EXPECT_EQ(ballLog->entries[1].otherBody, "Floor");  // no body: the collider's object
  EXPECT_EQ(ballLog->entries[1].ownCollider, "Ball");
  ASSERT_EQ(floorLog->entries.size(), 1u);
  EXPECT_EQ(floorLog->entries[0].other, "Ball");
  EXPECT_EQ(floorLog->entries[0].otherBody, "Ball");
  // Called after the step: the ball's transform already shows where it touched.
  EXPECT_LT(ballLog->entries[1].positionAtCall.y, 0.0f);
}

// Changes the world from inside its callback, which Box2D forbids during a step.
class Remover : public Behaviour {
 public:
  void OnCollisionEnter2D(const Collision2D& c) override {
    // Takes effect within the call, so the ball loses its collider while its own contact is still
    // being handled.
    DestroyImmediate(c.collider->gameObject().GetComponent<Collider2D>());
    GameObject* spawned = GameObject::Create("Spawned");
    spawned->AddComponent<CircleCollider2D>();
    spawned->AddComponent<Rigidbody2D>();
  }
};

TEST_F(QueryTest, CallbacksMayChangeTheWorld) {
  GameObject* floor = MakeObject("Floor", {0, 0});
  AddBox(floor, {4, 1});
  floor->AddComponent<Remover>();
  GameObject* ball = MakeObject("Ball", {0, 1});
  AddCircle(ball, 0.25f);
  AddBody(ball);
  Frames(60);
  EXPECT_EQ(ball->GetComponent<Collider2D>(), nullptr);
  EXPECT_LT(ball->transform().position().y, 0);  // nothing holds it up any more
  // The body asked for inside the callback must really have been made, not dropped because of when
  // it was requested.
  EXPECT_TRUE(GameObject::Find("Spawned")->GetComponent<Rigidbody2D>()->hasBody());
}

class Thrower : public Behaviour {
 public:
  void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("boom"); }
};

TEST_F(QueryTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  GameObject* floor = MakeObject("Floor", {0, 0});
  AddBox(floor, {4, 1});
  // Shares its object with the log, so the throw has another callback on the same object that it
  // could cut off.
  floor->AddComponent<Thrower>();
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* ball = MakeObject("Ball", {0, 1});
  AddCircle(ball, 0.25f);
  AddBody(ball);
  Frames(30);
  EXPECT_EQ(floorLog->entries.size(), 1u);
  // The entry names the callback, the object's path and the exception's text.
  EXPECT_TRUE(log.containsPart("OnCollisionEnter2D on /Floor: boom"));
}

}  // namespace
}  // namespace pourly::testing
