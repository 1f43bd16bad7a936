// Continuous collision on real Box2D: fast lines, fast drops and a swung line never pass
// through what they meet, a fast body slides on along what it met, and only bodies that moved
// fast are swept, against what Box2D would sweep them against.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "physics_scene.h"
#include "platform/physics/continuous_sweep.h"
#include "platform/physics/internal/hinge_joint2d.h"

namespace pourly::testing {
namespace {

class SweepTest : public EngineTest {};

// Who carries continuous collision out.
using Mode = PhysicsWorld::Continuous;
const char* Name(Mode m) {
  return m == Mode::Off ? "no continuous collision" : m == Mode::Box2D ? "Box2D's pass" : "swept";
}

// A drawn line as the level controller leaves it: a heavy body whose 30 thin segments are
// child objects, `length` long from its object's origin to the right.
GameObject* Line(Vec2 from, Mode mode, float length = 3) {
  GameObject* line = MakeObject("Line", from);
  Rigidbody2D* rb = AddBody(line);
  rb->SetCollisionDetectionMode(mode == Mode::Off ? CollisionDetectionMode2D::Discrete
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
  // Drops far lighter than the line that meets them: the engine's sweep leaves them to the
  // solver instead of stopping the line (AHeavyBulletIsStoppedOnlyByWhatCannotBePushedAside),
  // so only Box2D's pass keeps them on their side.
  bool lightDrops = false;
};

int LineFallsOntoDrops(Mode mode) {
  Wall({0, 0}, {10, 1});
  std::vector<GameObject*> drops;
  for (int i = 0; i < 10; ++i) drops.push_back(Drop({0.15f + 0.3f * i, 0.58f}));
  GameObject* line = Line({0, 4.3f}, mode);
  line->GetComponent<Rigidbody2D>()->SetVelocity({0, -40});
  // Counted on every frame: a line that passed through may be pushed back up by the floor.
  int through = 0;
  for (int f = 0; f < 30; ++f) {
    Frames(1);
    int below = 0;
    for (GameObject* d : drops) below += At(d).y > At(line).y;
    through = std::max(through, below);
  }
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

// A paddle held in place and turned by its script every frame, as a level's obstacle is: it
// cannot give way, and a heavy line that lands on it must not sink through it.
int ALineOnAPaddleTurnedByItsScriptSinksThrough(Mode mode) {
  GameObject* paddle = MakeObject("Paddle", {0, 0});
  AddBox(paddle, {2.2f, 0.3f});
  AddBody(paddle)->SetConstraints(true, true, true);
  GameObject* line = Line({-1.5f, 1.5f}, mode, 3);
  line->transform().SetRotation(Quat::Euler({0, 0, -20}));
  int through = 0;
  for (int f = 0; f < 120; ++f) {
    paddle->transform().SetRotation(Quat::Euler({0, 0, 16 * std::sin(f / 60.0f * 1.3f * 6.2832f)}));
    Frames(1);
    // The line's point above the paddle's centre, if any: below the paddle is through it.
    const float a = line->GetComponent<Rigidbody2D>()->rotation() * kDeg2Rad;
    const Vec2 from = At(line), along{std::cos(a), std::sin(a)};
    if (std::fabs(along.x) < 0.2f) continue;
    const float k = (At(paddle).x - from.x) / along.x;
    if (k < 0 || k > 3) continue;
    through = std::max(through, from.y + k * along.y < At(paddle).y - 0.1f ? 1 : 0);
  }
  return through;
}

int DropsFallOntoAThinWall(Mode) {
  GameObject* wall = Wall({1.5f, 0}, {4, 0.05f});
  std::vector<GameObject*> drops;
  for (int i = 0; i < 8; ++i) drops.push_back(Drop({0.3f + 0.35f * i, 3.0f + 0.41f * i}, {0, -50}));
  Frames(30);
  int through = 0;
  for (GameObject* d : drops) through += At(d).y < At(wall).y;
  return through;
}

TEST_F(SweepTest, NothingPassesThroughWhatItIsSweptAgainst) {
  const TunnelCase cases[] = {{"a line falls fast onto drops", LineFallsOntoDrops, true},
                              {"a line falls fast onto a thin plank", LineFallsOntoAThinPlank},
                              {"drops fall fast onto a resting line", DropsFallOntoARestingLine},
                              {"a line swung by a hinge meets drops", ASwungLineMeetsDrops, true},
                              {"drops fall fast onto a thin wall", DropsFallOntoAThinWall}};
  for (const TunnelCase& c : cases)
    for (Mode mode : {Mode::Off, Mode::Box2D, Mode::Swept}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(mode));
      engine(EngineOptions{});  // a fresh world for each run
      PhysicsWorld::Current().continuous = mode;
      const int through = c.passedThrough(mode);
      // Without continuous collision the case does tunnel, so it shows what the sweep is for.
      if (mode == Mode::Off) {
        EXPECT_GT(through, 0);
      } else if (!(c.lightDrops && mode == Mode::Swept)) {
        EXPECT_EQ(through, 0);
      }
    }
}

// Stopping a line dead where it already touches what cannot give way lets the paddle's turns
// push it through; the contact must be left to the solver.
TEST_F(SweepTest, AHeavyLineStaysOnAPaddleTurnedByItsScript) {
  for (Mode mode : {Mode::Box2D, Mode::Swept}) {
    SCOPED_TRACE(Name(mode));
    engine(EngineOptions{});
    PhysicsWorld::Current().continuous = mode;
    EXPECT_EQ(ALineOnAPaddleTurnedByItsScriptSinksThrough(mode), 0);
  }
}

// A drop thrown along a floor and one thrown down onto it at a slant both go on sliding: a
// catch keeps the rest of the move along the surface, and a contact from the step's start is
// not taken for a pass.
TEST_F(SweepTest, AFastBodySlidesOnAlongWhatItMeets) {
  for (Mode mode : {Mode::Box2D, Mode::Swept}) {
    SCOPED_TRACE(Name(mode));
    engine(EngineOptions{});
    PhysicsWorld::Current().continuous = mode;
    Wall({0, 0}, {40, 0.05f});
    GameObject* along = Drop({-15, 0.025f + 0.08f}, {12, 0});
    GameObject* slant = Drop({-15, 2}, {12, -40});
    for (GameObject* d : {along, slant}) d->GetComponent<CircleCollider2D>()->SetFriction(0);
    Frames(60);
    EXPECT_GT(At(along).x, -15 + 12 * 0.95f);
    EXPECT_GT(At(slant).x, -15 + 12 * 0.9f);
    EXPECT_GT(At(slant).y, 0);
  }
}

// Raw Box2D bodies, so each case sets exactly the motion it is about.
class ContinuousSweepTest : public ::testing::Test {
 protected:
  b2World world{{0, 0}};
  ContinuousSweep sweep;
  b2Body* Body(b2Vec2 at, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    return world.CreateBody(&def);
  }
  b2Body* Bar(b2Vec2 at, float halfLength, b2BodyType type = b2_dynamicBody, bool sensor = false) {
    b2Body* b = Body(at, type);
    b2PolygonShape box;
    box.SetAsBox(halfLength, 0.025f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1;
    def.isSensor = sensor;
    b->CreateFixture(&def);
    return b;
  }
  b2Body* Ball(b2Vec2 at) {
    b2Body* b = Body(at);
    b2CircleShape c;
    c.m_radius = 0.08f;
    b->CreateFixture(&c, 1);
    return b;
  }
  void Step() {
    world.SetContinuousPhysics(false);
    sweep.Begin(world);
    world.Step(1.0f / 60, 8, 3);
    sweep.End(1.0f / 60);
  }
};

struct Refuse : b2ContactFilter {
  bool ShouldCollide(b2Fixture*, b2Fixture*) override { return false; }
};

TEST_F(ContinuousSweepTest, OnlyFastBodiesAreSweptAndOnlyAgainstWhatBox2DWouldSweep) {
  Refuse refuse;
  struct Case {
    const char* name;
    float speed;  // of a drop heading down at a thin bar `gap` below its surface
    float gap;
    b2BodyType bar;
    bool barIsBullet, barIsSensor, filtered;
    bool swept, caught;
  } cases[] = {
      {"slow, under the sweep distance", 1.1f, 0.3f, b2_staticBody, false, false, false, false,
       false},
      {"fast, but the bar is out of reach", 12, 0.3f, b2_staticBody, false, false, false, true,
       false},
      // 0.03 a step meets the bar, but is less than the bar is thick (0.035).
      {"fast, but less than the thinner is thick", 1.8f, 0.01f, b2_staticBody, false, false, false,
       true, false},
      {"fast, and more than the thinner is thick", 3, 0.01f, b2_staticBody, false, false, false,
       true, true},
      {"fast onto a static bar", 60, 0.3f, b2_staticBody, false, false, false, true, true},
      {"fast onto a kinematic bar", 60, 0.3f, b2_kinematicBody, false, false, false, true, true},
      {"fast onto a dynamic bar", 60, 0.3f, b2_dynamicBody, false, false, false, true, false},
      {"fast onto a bullet", 60, 0.3f, b2_dynamicBody, true, false, false, true, true},
      {"fast onto a sensor", 60, 0.3f, b2_staticBody, false, true, false, true, false},
      {"fast onto a bar the filter keeps apart", 60, 0.3f, b2_staticBody, false, false, true, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* bar = Bar({0, 0}, 1.5f, c.bar, c.barIsSensor);
    bar->SetBullet(c.barIsBullet);
    b2Body* drop = Ball({0, 0.025f + b2_polygonRadius + 0.08f + c.gap});
    drop->SetLinearVelocity({0, -c.speed});
    world.SetContactFilter(c.filtered ? &refuse : nullptr);
    Step();
    EXPECT_EQ(sweep.sweptLastStep(), c.swept ? 1 : 0);
    EXPECT_EQ(sweep.caughtLastStep(), c.caught ? 1 : 0);
    if (c.caught) {
      EXPECT_GT(drop->GetPosition().y, bar->GetPosition().y);
    }
    world.DestroyBody(bar);
    world.DestroyBody(drop);
  }
}

// A heavy fast bar meets a drop at rest: it is stopped only by what cannot give way. A free
// drop far lighter and small is left to the solver; a light long plank, or a drop far lighter
// but not small, is not.
TEST_F(ContinuousSweepTest, AHeavyBulletIsStoppedOnlyByWhatCannotBePushedAside) {
  struct Case {
    const char* name;
    float radius, density;  // of the body in the bar's way; the bar weighs 3 x 0.05 x 400 = 60
    bool caught;
  } cases[] = {
      {"a drop, far lighter and small", 0.08f, 1, false},
      {"heavier than a tenth of the bar", 0.08f, 7 / (b2_pi * 0.08f * 0.08f), true},
      {"far lighter, but larger than a drop", 0.3f, 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* bar = Bar({0, 1}, 1.5f);
    bar->GetFixtureList()->SetDensity(400);
    bar->ResetMassData();
    bar->SetBullet(true);
    bar->SetLinearVelocity({0, -60});
    b2Body* ball = Body({0, 0});
    b2CircleShape circle;
    circle.m_radius = c.radius;
    ball->CreateFixture(&circle, c.density);
    Step();
    EXPECT_EQ(sweep.caughtLastStep(), c.caught ? 1 : 0);
    if (c.caught) {
      EXPECT_GT(bar->GetPosition().y, ball->GetPosition().y);
    }
    world.DestroyBody(bar);
    world.DestroyBody(ball);
  }
}

// A body put back where it first touched keeps its motion along the surface and none into it;
// and a bullet pressed into a wall is pushed out towards Box2D's slop.
TEST_F(ContinuousSweepTest, APutBackStopsTheMotionIntoTheSurfaceAndABulletIsPushedOut) {
  b2Body* floor = Bar({0, 0}, 20, b2_staticBody);
  b2Body* drop = Ball({0, 0.025f + b2_polygonRadius + 0.08f + 0.3f});
  drop->SetLinearVelocity({12, -60});
  Step();
  ASSERT_EQ(sweep.caughtLastStep(), 1);
  EXPECT_GT(drop->GetPosition().y, floor->GetPosition().y);
  EXPECT_NEAR(drop->GetLinearVelocity().y, 0, 1e-3f);
  EXPECT_NEAR(drop->GetLinearVelocity().x, 12, 1e-3f);
  world.DestroyBody(drop);

  // 0.03 into the floor, held still by zero gravity; Box2D's step alone corrects at most
  // part of that.
  b2Body* line = Bar({0, 0.05f + 2 * b2_polygonRadius - 0.03f}, 1.5f);
  line->SetBullet(true);
  Step();
  EXPECT_GE(sweep.pressedOutLastStep(), 1);
  EXPECT_GT(line->GetPosition().y, 0.05f + 2 * b2_polygonRadius - kPressed - 0.005f);
}

TEST_F(ContinuousSweepTest, ATurningBarIsSweptByHowFarItsEndsMove) {
  b2Body* bar = Bar({0, 0}, 1.5f);  // ends 1.5 from its centre
  for (auto [spin, swept] : {std::pair{0.5f, false}, std::pair{1.0f, true}}) {
    SCOPED_TRACE(spin);
    bar->SetLinearVelocity({0, 0});
    bar->SetAngularVelocity(spin);  // 1 rad/s moves the ends 0.025 a step
    Step();
    EXPECT_EQ(sweep.sweptLastStep(), swept ? 1 : 0);
  }
}

TEST_F(ContinuousSweepTest, ReachIsTheFarthestCornerFromTheCentreOfMass) {
  b2Body* bar = Bar({5, 5}, 1.5f);
  EXPECT_NEAR(BodyReach(*bar), std::hypot(1.5f, 0.025f) + b2_polygonRadius, 1e-4f);
  b2CircleShape c;
  c.m_radius = 0.5f;
  c.m_p = {3, 0};
  bar->CreateFixture(&c, 0);  // no mass: the centre stays in the bar's middle
  EXPECT_NEAR(BodyReach(*bar), 3.5f, 1e-4f);
}

}  // namespace
}  // namespace pourly::testing
