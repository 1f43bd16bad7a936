// Continuous collision of drawn lines on real Box2D: fast lines, fast drops and a swung line
// never pass through what they meet, and a line is swept only while something near it is fast.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "physics_scene.h"
#include "platform/physics/continuous_sweep.h"
#include "platform/physics/hinge_joint2d.h"

namespace pourly::testing {
namespace {

class SweepTest : public EngineTest {};

// How a line's continuous collision is carried out.
enum class Mode { Discrete, AlwaysSwept, SweptWhenFast };
const char* Name(Mode m) {
  return m == Mode::Discrete      ? "discrete"
         : m == Mode::AlwaysSwept ? "always swept"
                                  : "swept when fast";
}

// A drawn line as the level controller leaves it: a heavy body whose 30 thin segments are
// child objects, `length` long from its object's origin to the right.
GameObject* Line(Vec2 from, Mode mode, float length = 3) {
  GameObject* line = MakeObject("Line", from);
  Rigidbody2D* rb = AddBody(line);
  rb->SetCollisionDetectionMode(mode == Mode::Discrete ? CollisionDetectionMode2D::Discrete
                                                       : CollisionDetectionMode2D::Continuous);
  const float segment = length / 30;
  for (int i = 0; i < 30; ++i)
    AddBox(MakeObject("Segment", {from.x + segment * (i + 0.5f), from.y}, &line->transform()),
           {segment, 0.05f});
  rb->SetMass(length * 0.05f * 500);
  return line;
}

GameObject* Drop(Vec2 at, Vec2 velocity = {}, float gravityScale = 1) {
  GameObject* drop = MakeObject("Drop", at);
  AddCircle(drop, 0.08f);
  Rigidbody2D* rb = AddBody(drop);
  rb->SetVelocity(velocity);
  rb->SetGravityScale(gravityScale);
  return drop;
}

GameObject* Wall(Vec2 at, Vec2 size) {
  GameObject* wall = MakeObject("Wall", at);
  AddBox(wall, size);
  return wall;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) Engine::current().Frame(Clock::kFixedDeltaTime);
}

Vec2 At(GameObject* go) {
  return go->transform().position().xy();
}

// Sets a case up, runs it and counts what ended on the wrong side of the line.
struct TunnelCase {
  const char* name;
  std::function<int(Mode)> passedThrough;
};

int LineFallsOntoDrops(Mode mode) {
  Wall({0, 0}, {10, 1});
  std::vector<GameObject*> drops;
  for (int i = 0; i < 10; ++i) drops.push_back(Drop({0.15f + 0.3f * i, 0.58f}));
  GameObject* line = Line({0, 4.3f}, mode);
  line->GetComponent<Rigidbody2D>()->SetVelocity({0, -40});
  Frames(30);
  int through = 0;
  for (GameObject* d : drops) through += At(d).y > At(line).y;
  return through;
}

int LineFallsOntoAThinPlank(Mode mode) {
  Wall({1.5f, 0}, {10, 1});
  GameObject* plank = MakeObject("Plank", {1.5f, 2});
  AddBox(plank, {3, 0.05f});
  Rigidbody2D* rb = AddBody(plank);
  rb->SetGravityScale(0);
  rb->SetMass(5);
  GameObject* line = Line({0, 5.3f}, mode);
  line->GetComponent<Rigidbody2D>()->SetVelocity({0, -40});
  Frames(30);
  return At(plank).y > At(line).y ? 1 : 0;
}

int DropsFallOntoARestingLine(Mode mode) {
  Wall({1.5f, 0}, {10, 1});
  Wall({0.1f, 1.8f}, {0.2f, 0.2f});
  Wall({2.9f, 1.8f}, {0.2f, 0.2f});
  GameObject* line = Line({0, 1.93f}, mode);
  Frames(60);  // settles on its two supports
  std::vector<GameObject*> drops;
  for (int i = 0; i < 8; ++i) drops.push_back(Drop({0.5f + 0.28f * i, 6.0f + 0.37f * i}, {0, -40}));
  Frames(30);
  int through = 0;
  for (GameObject* d : drops) through += At(d).y < At(line).y;
  return through;
}

int ASwungLineMeetsDrops(Mode mode) {
  const Vec2 pin{0, 4};
  GameObject* line = Line(pin, mode);
  line->AddComponent<HingeJoint2D>();  // pinned to the world at the line's first end
  // Turning about its pinned end at 12 radians a second: its middle moves at 18 units a second.
  line->GetComponent<Rigidbody2D>()->SetAngularVelocity(-12 * kRad2Deg);
  line->GetComponent<Rigidbody2D>()->SetVelocity({0, -18});
  std::vector<GameObject*> drops;
  for (float r : {1.2f, 1.6f, 2.0f, 2.4f, 2.8f})
    drops.push_back(Drop(pin + Vec2{std::cos(-0.5f), std::sin(-0.5f)} * r, {}, 0));
  Frames(8);  // about a quarter turn
  const float a = line->GetComponent<Rigidbody2D>()->rotation() * kDeg2Rad;
  const Vec2 along{std::cos(a), std::sin(a)};
  int through = 0;
  for (GameObject* d : drops) {
    const Vec2 r = At(d) - pin;
    // Still within the line's reach, but on the side it came from.
    if (r.magnitude() < 3.05f && along.x * r.y - along.y * r.x > 0) ++through;
  }
  return through;
}

TEST_F(SweepTest, NothingPassesThroughALineThatAsksForContinuousCollision) {
  const TunnelCase cases[] = {{"a line falls fast onto drops", LineFallsOntoDrops},
                              {"a line falls fast onto a thin plank", LineFallsOntoAThinPlank},
                              {"drops fall fast onto a resting line", DropsFallOntoARestingLine},
                              {"a line swung by a hinge meets drops", ASwungLineMeetsDrops}};
  for (const TunnelCase& c : cases)
    for (Mode mode : {Mode::Discrete, Mode::AlwaysSwept, Mode::SweptWhenFast}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(mode));
      engine(EngineOptions{});  // a fresh world for each run
      PhysicsWorld::Current().sweepAlways = mode == Mode::AlwaysSwept;
      const int through = c.passedThrough(mode);
      // Without sweeping the case does tunnel, so it shows what the sweep is for.
      if (mode == Mode::Discrete)
        EXPECT_GT(through, 0);
      else
        EXPECT_EQ(through, 0);
    }
}

TEST_F(SweepTest, ALineIsSweptOnlyWhileItMovesFast) {
  Wall({1.5f, 0}, {10, 1});
  GameObject* line = Line({0, 3}, Mode::SweptWhenFast);
  auto* rb = line->GetComponent<Rigidbody2D>();
  EXPECT_FALSE(rb->swept());  // nothing has moved yet
  Frames(20);
  EXPECT_TRUE(rb->swept());  // falling
  Frames(120);
  EXPECT_FALSE(rb->swept());  // at rest on the floor
  PhysicsWorld::Current().sweepAlways = true;
  Frame();
  EXPECT_TRUE(rb->swept());
}

// Raw Box2D bodies, so each case sets exactly the motion it is about.
class NeedsSweepTest : public ::testing::Test {
 protected:
  b2World world{{0, 0}};
  b2Body* Body(b2Vec2 at, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    return world.CreateBody(&def);
  }
  b2Body* Bar(b2Vec2 at, float halfLength) {
    b2Body* b = Body(at);
    b2PolygonShape box;
    box.SetAsBox(halfLength, 0.025f);
    b->CreateFixture(&box, 1);
    return b;
  }
  b2Body* Ball(b2Vec2 at, bool sensor = false) {
    b2Body* b = Body(at);
    b2CircleShape c;
    c.m_radius = 0.08f;
    b2FixtureDef def;
    def.shape = &c;
    def.density = 1;
    def.isSensor = sensor;
    b->CreateFixture(&def);
    return b;
  }
};

TEST_F(NeedsSweepTest, FastOwnMotionOrAFastNeighbourAsksForASweep) {
  const float dt = 1.0f / 60;  // kSweepDistance a step is 1.2 units a second
  struct Case {
    const char* name;
    b2Vec2 velocity;
    float spin;           // radians a second
    b2Vec2 dropVelocity;  // of a drop touching the bar's middle
    bool dropIsSensor, dropIsBullet;
    bool swept;
  } cases[] = {
      {"at rest", {0, 0}, 0, {0, 0}, false, false, false},
      {"slow fall", {0, -1.1f}, 0, {0, 0}, false, false, false},
      {"fast fall", {0, -1.3f}, 0, {0, 0}, false, false, true},
      {"fast sideways", {1.3f, 0}, 0, {0, 0}, false, false, true},
      {"slow spin, but its ends move fast", {0, 0}, 1.0f, {0, 0}, false, false, true},
      {"moving with its drop", {0, -5}, 0, {0, -5}, false, false, true},
      {"a fast drop touches it", {0, 0}, 0, {0, -1.3f}, false, false, true},
      {"a slow drop touches it", {0, 0}, 0, {0, -1.1f}, false, false, false},
      {"a fast drop meets a fast bar", {0, -0.7f}, 0, {0, 0.7f}, false, false, true},
      {"a fast sensor touches it", {0, 0}, 0, {0, -5}, true, false, false},
      {"a fast bullet touches it", {0, 0}, 0, {0, -5}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* bar = Bar({0, 0}, 1.5f);  // ends 1.5 from its centre: 1 rad/s moves them 0.025
    b2Body* drop = Ball({0, 0.1f}, c.dropIsSensor);
    world.Step(0, 8, 3);  // makes the contact between the two
    ASSERT_NE(bar->GetContactList(), nullptr);
    bar->SetLinearVelocity(c.velocity);
    bar->SetAngularVelocity(c.spin);
    drop->SetLinearVelocity(c.dropVelocity);
    drop->SetBullet(c.dropIsBullet);
    EXPECT_EQ(NeedsSweep(*bar, dt), c.swept);
    world.DestroyBody(bar);
    world.DestroyBody(drop);
  }
}

TEST_F(NeedsSweepTest, ReachIsTheFarthestCornerFromTheCentreOfMass) {
  b2Body* bar = Bar({5, 5}, 1.5f);
  EXPECT_NEAR(BodyReach(*bar), std::hypot(1.5f, 0.025f) + b2_polygonRadius, 1e-4f);
  b2CircleShape c;
  c.m_radius = 0.5f;
  c.m_p = {3, 0};
  bar->CreateFixture(&c, 0);  // no mass: the centre stays in the bar's middle
  EXPECT_NEAR(BodyReach(*bar), 3.5f, 1e-4f);
  EXPECT_FALSE(NeedsSweep(*Body({0, 0}, b2_staticBody), 1.0f / 60));
}

}  // namespace
}  // namespace pourly::testing
