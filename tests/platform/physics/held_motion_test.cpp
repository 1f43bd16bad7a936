// Bodies only game code moves (frozen on every axis, or colliders with no body above): each
// step reaches the pose game code set at the velocity that takes it there, so what they meet is
// pushed on, never left inside them; they stand exactly where they were put; and a drop they
// press against a wall is never pushed through the wall.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

namespace pourly::testing {
namespace {

class HeldMotionTest : public EngineTest {};

using Mode = PhysicsWorld::Continuous;

GameObject* Drop(Vec2 at) {
  GameObject* drop = MakeObject("Drop", at);
  AddCircle(drop, 0.08f);
  AddBody(drop);
  return drop;
}

// A plank 1 wide and 0.3 high that a script slides to the right, held by a body frozen on
// every axis or standing on its own.
GameObject* Plank(Vec2 at, bool withBody) {
  GameObject* plank = MakeObject("Plank", at);
  AddBox(plank, {1, 0.3f});
  if (withBody) AddBody(plank)->SetConstraints(true, true, true);
  return plank;
}

float X(GameObject* go) {
  return go->transform().position().x;
}

struct HeldCase {
  const char* name;
  bool withBody;
  Mode mode;
};
const HeldCase kCases[] = {{"a frozen body, swept", true, Mode::Swept},
                           {"a frozen body, Box2D's pass", true, Mode::Box2D},
                           {"a collider alone, swept", false, Mode::Swept},
                           {"a collider alone, Box2D's pass", false, Mode::Box2D}};

TEST_F(HeldMotionTest, WhatGameCodeMovesPushesWhatItMeetsAndStandsWhereItWasPut) {
  for (const HeldCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld::Current().continuous = c.mode;
    PhysicsWorld::Current().SetGravity({0, 0});
    GameObject* plank = Plank({-1, 0}, c.withBody);
    GameObject* drop = Drop({0, 0});
    float deepest = 0, x = -1;
    for (int f = 0; f < 40; ++f) {
      x += 0.1f;  // 6 units a second, more than a drop's width a step
      plank->transform().SetPosition({x, 0, 0});
      Engine::current().Frame(Clock::kFixedDeltaTime);
      EXPECT_EQ(X(plank), x);
      if (Rigidbody2D* rb = plank->GetComponent<Rigidbody2D>()) {
        EXPECT_EQ(rb->position().x, x);
      }
      deepest = std::max(deepest, X(plank) + 0.5f + 0.08f - X(drop));
    }
    EXPECT_LT(deepest, 0.02f);  // the drop went ahead of it
    EXPECT_NEAR(drop->GetComponent<Rigidbody2D>()->velocity().x, 6, 0.5f);  // pushed, not placed
    DestroyImmediate(plank);
    DestroyImmediate(drop);
  }
}

TEST_F(HeldMotionTest, ADropPressedAgainstAWallByWhatGameCodeMovesStaysOnItsSide) {
  for (bool withBody : {true, false}) {
    SCOPED_TRACE(withBody ? "a frozen body" : "a collider alone");
    PhysicsWorld::Current().SetGravity({0, 0});
    GameObject* wall = MakeObject("Wall", {2, 0});
    AddBox(wall, {1, 4});
    // The plank's path runs on into the wall, as a sweeper's does off the side of a level.
    GameObject* plank = Plank({0, 0}, withBody);
    GameObject* drop = Drop({0.6f, 0});
    float farthest = -10;
    for (int f = 0; f < 60; ++f) {
      plank->transform().SetPosition({0.05f * (f + 1), 0, 0});
      Engine::current().Frame(Clock::kFixedDeltaTime);
      farthest = std::max(farthest, X(drop));
    }
    EXPECT_LT(farthest, 1.5f - 0.04f);  // in the wall by half its radius at most
    DestroyImmediate(plank);
    DestroyImmediate(drop);
    DestroyImmediate(wall);
  }
}

}  // namespace
}  // namespace pourly::testing
