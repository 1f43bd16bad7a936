// The benchmark's pour stands for the sandbox level: where the two share a piece, it is the
// same piece in the same place, so a change to the sandbox shows up here.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "kit/pour_world.h"

namespace pourly::kit {
namespace {

// Returns a reference into the scene, so the scene must outlive it. The first object of that name
// wins, and a missing one throws, which fails the test with the name in the message.
const Json& Named(const Json& scene, const std::string& name) {
  for (const Json& o : scene["objects"])
    if (o["name"] == name) return o;
  throw std::runtime_error("the sandbox has no object \"" + name + "\"");
}

// Finds the first component of the given type on the object, under the same lifetime rule as
// Named.
const Json& Part(const Json& object, const std::string& type) {
  for (const Json& c : object["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error(object["name"].get<std::string>() + " has no " + type);
}

// Narrowing the JSON numbers to float first allows an exact comparison with the floats of
// PourWorld.
Vec2 AsVec(const Json& j) {
  return {j[0].get<float>(), j[1].get<float>()};
}

TEST(PourWorld, SharesTheSandboxLayout) {
  // Three taps are enough, since the sandbox is compared with the first three.
  const PourWorld w(3);
  const Json sandbox = Json::parse(std::ifstream(POURLY_ASSETS_DIR "/scenes/sandbox.json"));
  // Ties sandbox names to PourWorld members. The order of statics matters: ground, left wall,
  // right wall, plank. Reordering them there breaks this table and the sizes below.
  struct Placed {
    const char* name;
    Vec2 position;
  } placed[] = {{"Ground", w.statics[0].pos},
                {"Wall Left", w.statics[1].pos},
                {"Wall Right", w.statics[2].pos},
                {"Plank", w.statics[3].pos},
                {"Peg", w.peg},
                {"Glass", w.glass},
                {"Bumper", w.bumper},
                {"Tap Left", w.taps[0].mouth},
                {"Tap Middle", w.taps[1].mouth},
                {"Tap Lava", w.taps[2].mouth}};
  for (const Placed& p : placed)
    EXPECT_EQ(AsVec(Named(sandbox, p.name)["position"]), p.position) << p.name;

  struct Sized {
    const char* name;
    Vec2 size;
  } sized[] = {{"Ground", w.statics[0].size},
               {"Wall Left", w.statics[1].size},
               {"Wall Right", w.statics[2].size},
               {"Plank", w.statics[3].size}};
  for (const Sized& s : sized)
    EXPECT_EQ(AsVec(Part(Named(sandbox, s.name), "BoxCollider2D")["size"]), s.size) << s.name;
  // The plank's rotation is compared in degrees, as the scene stores it.
  EXPECT_EQ(Named(sandbox, "Plank")["rotation"].get<float>(), w.statics[3].angleDeg);
  EXPECT_EQ(Part(Named(sandbox, "Peg"), "CircleCollider2D")["radius"].get<float>(), w.pegRadius);
  EXPECT_EQ(Part(Named(sandbox, "Glass"), "Rigidbody2D")["mass"].get<float>(), w.glassMass);

  const Json& bumper = Named(sandbox, "Bumper");
  EXPECT_EQ(Part(bumper, "CircleCollider2D")["radius"].get<float>(), w.bumperRadius);
  EXPECT_EQ(Part(bumper, "Rigidbody2D")["mass"].get<float>(), w.bumperMass);
  EXPECT_EQ(Part(bumper, "Rigidbody2D")["linearDrag"].get<float>(), w.bumperDrag);

  const char* taps[] = {"Tap Left", "Tap Middle", "Tap Lava"};
  // The names follow the order of w.taps, so index i means the same tap on both sides.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(AsVec(Part(Named(sandbox, taps[i]), "ParticleGenerator")["particleForce"]),
              w.taps[i].force)
        << taps[i];
}

TEST(PourWorld, TakesOneToTwentyTaps) {
  EXPECT_EQ(PourWorld(5).particles(), 5 * PourWorld::kPerTap);
  EXPECT_EQ(PourWorld(20).particles(), 20 * PourWorld::kPerTap);
  // Zero and 21 are the nearest counts outside the accepted range of 1 to 20.
  EXPECT_THROW(PourWorld(0), std::invalid_argument);
  EXPECT_THROW(PourWorld(21), std::invalid_argument);
}

TEST(PourWorld, EveryTapPoursInsideTheWallsAndAboveThePile) {
  // The largest pour is used so that the extra taps are checked along with the first three.
  const PourWorld w(PourWorld::kMaxTaps);
  for (size_t i = 0; i < w.taps.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec2 m = w.taps[i].mouth;
    EXPECT_GT(m.x, -4.4f);  // the walls' inner faces are at x = -4.5 and 4.5, y up to 10
    // The limit of 4.4 keeps a mouth at least 0.1 away from the wall face at 4.5, and 9.9 below
    // keeps it under the wall's top at 10.
    EXPECT_LT(m.x, 4.4f);
    EXPECT_GT(m.y, 5);
    EXPECT_LT(m.y, 9.9f);
    // Comparing with earlier taps alone covers every pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(w.taps[j].mouth == m) << "the same as tap " << j;
  }
}

}  // namespace
}  // namespace pourly::kit
