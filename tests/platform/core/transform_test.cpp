/*
 * Covers two areas: how transforms combine, reparent and report changes, and how random numbers
 * repeat from a seed. The transform tests build small parent and child pairs and compare world
 * values within a tolerance, as rotations bring rounding. The random tests compare draws exactly,
 * first after explicit seeding and then across scene loads, where the scene itself must decide the
 * stream.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/core/behaviour.h"
#include "platform/core/build_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

class TransformTest : public testing::EngineTest {};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(TransformTest, WorldPlacementFollowsTheParent) {
  Transform& p = GameObject::Create("p")->transform();
  Transform& c = GameObject::Create("c")->transform();
  p.SetLocalPosition({1, 2, 0});
  p.SetLocalEulerAngles({0, 0, 90});
  p.SetLocalScale({2, 2, 1});
  // With false the child keeps its local rotation of zero, so its world angle becomes the parent's
  // 90.
  c.SetParent(&p, false);
  c.SetLocalPosition({1, 0, 0});
  // The local point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then
  // moved by (1, 2, 0) to (1, 4, 0).
  ExpectNear(c.position(), {1, 4, 0});
  ExpectNear(c.InverseTransformPoint(c.position()), {0, 0, 0});
  ExpectNear(c.right(), {0, 1, 0});
  EXPECT_NEAR(c.eulerAngles().z, 90, 1e-3);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement) {
  Transform& p = GameObject::Create("p")->transform();
  Transform& c = GameObject::Create("c")->transform();
  p.SetPosition({3, -1, 0});
  p.SetEulerAngles({0, 0, 30});
  p.SetLocalScale({0.5f, 0.5f, 1});
  c.SetPosition({1, 1, 0});
  c.SetEulerAngles({0, 0, 45});
  // Without a second argument the world placement is kept, so the local values must absorb the
  // parent's: the angle becomes 45 - 30 = 15 and the scale 1 / 0.5 = 2.
  c.SetParent(&p);
  ExpectNear(c.position(), {1, 1, 0});
  EXPECT_NEAR(c.eulerAngles().z, 45, 1e-3);
  ExpectNear(c.lossyScale(), {1, 1, 1});
  c.SetParent(nullptr);
  ExpectNear(c.position(), {1, 1, 0});
  ExpectNear(c.localScale(), {1, 1, 1});
}

TEST_F(TransformTest, EulerAnglesReadBackInTheUsualRange) {
  struct Case {
    Vec3 set, read;
  };
  // Angles read back from 0 up to but not including 360, so -90 gives 270 and 360 gives 0. Several
  // triples can describe one rotation; these cases pin which one is returned.
  for (Case k : {Case{{0, 0, -90}, {0, 0, 270}}, Case{{0, 360, 0}, {0, 0, 0}},
                 Case{{10, 20, 30}, {10, 20, 30}}, Case{{0, 100, 0}, {0, 100, 0}}}) {
    Quat q = Quat::Euler(k.set);
    ExpectNear(q.eulerAngles(), k.read);
  }
}

TEST_F(TransformTest, ParentInsideOwnSubtreeIsRefused) {
  Transform& p = GameObject::Create("p")->transform();
  Transform& c = GameObject::Create("c")->transform();
  c.SetParent(&p);
  // The capture starts after the valid SetParent, so the one line counted belongs to the refused
  // call.
  LogCapture log;
  p.SetParent(&c);
  EXPECT_EQ(p.parent(), nullptr);
  EXPECT_EQ(c.parent(), &p);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TransformTest, VersionMovesWithParentChanges) {
  Transform& p = GameObject::Create("p")->transform();
  Transform& c = GameObject::Create("c")->transform();
  c.SetParent(&p);
  // Read after parenting, so the difference below can come only from moving the parent.
  uint32_t v = c.version();
  p.SetLocalPosition({1, 0, 0});
  EXPECT_NE(c.version(), v);
}

}  // namespace
}  // namespace pourly

namespace pourly {
namespace {

class RandomTest : public testing::EngineTest {};

TEST_F(RandomTest, SeededRangesRepeatAndStayInBounds) {
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 200; ++i) v.push_back(Random::Range(-0.001f, 0.001f));
    return v;
  };
  Random::InitState(42);
  auto a = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), a);
  for (float f : a) {
    EXPECT_GE(f, -0.001f);
    EXPECT_LE(f, 0.001f);
  }
  for (int i = 0; i < 200; ++i) {
    int k = Random::Range(0, 3);
    // The integer range leaves out its upper bound, while the float range above may reach both
    // ends.
    EXPECT_TRUE(k >= 0 && k < 3);
  }
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

// Engines on two empty scenes, one of which ran the other scene (and an effect) first.
class SceneSeedTest : public testing::EngineTest {
 protected:
  // Returns the first five draws made in the scene. With otherSceneFirst the other scene is loaded
  // and uses up seven draws beforehand, and effect draws are mixed in between, so equal results
  // show that loading a scene restarts its stream and that effects draw from another one.
  std::vector<float> FirstDrawsIn(const std::string& scene, bool otherSceneFirst) {
    EngineOptions options;
    options.assets = ProcessTempDir();
    std::filesystem::create_directories(options.assets / "scenes");
    for (const char* name : {"A", "B"})
      std::ofstream(options.assets / "scenes" / (std::string(name) + ".json"))
          << R"({"objects": []})";
    options.build = testing::TestBuild({"A", "B"});
    engine(std::move(options));
    if (otherSceneFirst) {
      engine().LoadSceneNow(scene == "A" ? "B" : "A");
      for (int i = 0; i < 7; ++i) Random::Range(0.0f, 1.0f);
    }
    engine().LoadSceneNow(scene);
    std::vector<float> v;
    for (int i = 0; i < 5; ++i) {
      v.push_back(Random::Range(0.0f, 1.0f));
      if (otherSceneFirst) Random::EffectsRange(0.0f, 1.0f);  // a celebration between draws
    }
    return v;
  }
};

TEST_F(SceneSeedTest, AScenePlaysTheSameWhateverRanBeforeIt) {
  const auto fresh = FirstDrawsIn("B", false);
  EXPECT_EQ(FirstDrawsIn("B", true), fresh);
  EXPECT_NE(FirstDrawsIn("A", false), fresh) << "each scene has a stream of its own";
}

TEST_F(SceneSeedTest, IntegerRangesArePinnedToTheGenerator) {
  // Worked out from the generator's output, not by a library distribution: these numbers
  // hold on every standard library.
  std::mt19937 g(5489);
  Random::InitState(5489);
  for (int i = 0; i < 50; ++i) {
    // Multiplying by 7 and keeping the upper 32 bits maps a 32-bit output to 0..6; an output of
    // 2^31 gives 3, hence 6. The product needs 64 bits.
    const int expected = 3 + static_cast<int>((static_cast<uint64_t>(g()) * 7) >> 32);
    EXPECT_EQ(Random::Range(3, 10), expected);
  }
  Random::InitState(5489);
  // The first output is 3499211612, and 3499211612 * 1000 / 2^32 is 814.7, cut to 814.
  EXPECT_EQ(Random::Range(0, 1000), 814) << "the first draw of the default seed";
}

}  // namespace
}  // namespace pourly
