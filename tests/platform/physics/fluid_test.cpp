// The particle fluid behind the body and collider components: drops that rest on what they
// land on and stay out of each other, cannot be thrown through thin things, weigh on the bodies
// they lie on, tell their contacts as Box2D's bodies do, and keep every setting of the body.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_scene.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_state_hash.h"

namespace pourly::testing {
namespace {

constexpr float kRadius = 0.08f;

class FluidTest : public EngineTest {
 protected:
  GameObject* Drop(Vec2 at, Vec2 velocity = {}) {
    GameObject* go = MakeObject("Drop", at);
    Rigidbody2D* rb = go->AddComponent<Rigidbody2D>();
    rb->SetSolver(BodySolver::Particles);
    rb->SetVelocity(velocity);
    AddCircle(go, kRadius)->SetFriction(0);
    return go;
  }
  // A block of drops, `columns` wide, with its lower left drop at `at`.
  std::vector<GameObject*> Drops(Vec2 at, int columns, int rows, Vec2 velocity = {}) {
    std::vector<GameObject*> drops;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        drops.push_back(Drop(at + Vec2{x * 2.05f * kRadius, y * 2.05f * kRadius}, velocity));
    return drops;
  }
  static float Lowest(const std::vector<GameObject*>& drops) {
    float low = 1e9f;
    for (GameObject* d : drops) low = std::min(low, d->transform().position().y);
    return low;
  }
  static float Highest(const std::vector<GameObject*>& drops) {
    float high = -1e9f;
    for (GameObject* d : drops) high = std::max(high, d->transform().position().y);
    return high;
  }
};

struct Landing {
  const char* name;
  Vec2 size;  // of the static box the drops land on, its top at y = 0
  float angleDeg;
  Vec2 dropVelocity;  // thrown at it
};

TEST_F(FluidTest, DropsLandOnWhatTheyMeetAndStayOutOfEachOther) {
  const Landing cases[] = {
      {"a floor", {6, 1}, 0, {0, 0}},
      {"a thin line", {6, 0.05f}, 0, {0, 0}},
      {"a thin line, thrown down fast", {6, 0.05f}, 0, {0, -60}},
      {"a thin slanted line, thrown fast", {6, 0.05f}, 20, {30, -60}},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* floor = MakeObject("Floor", {0, -c.size.y / 2});
    floor->transform().SetRotation(Quat::Euler({0, 0, c.angleDeg}));
    AddBox(floor, c.size);
    auto drops = Drops({-1, 1}, 10, 4, c.dropVelocity);
    Frames(120);
    // On the slant the drops slide off its lower end; the upper ones still stand on it.
    const float surface = std::tan(c.angleDeg * kDeg2Rad);
    for (GameObject* d : drops) {
      const Vec3 p = d->transform().position();
      if (std::fabs(p.x) > 2.5f) continue;  // slid off the end
      EXPECT_GT(p.y - p.x * surface, kRadius * 0.8f) << "a drop at " << p.x << ", " << p.y;
    }
    for (size_t i = 0; i < drops.size(); ++i)
      for (size_t j = i + 1; j < drops.size(); ++j) {
        const float d = Vec2::Distance(drops[i]->transform().position().xy(),
                                       drops[j]->transform().position().xy());
        EXPECT_GT(d, 2 * kRadius * 0.8f);
      }
    for (GameObject* d : drops) DestroyImmediate(d);
    DestroyImmediate(floor);
  }
}

TEST_F(FluidTest, DropsWeighOnTheBodiesTheyLieOn) {
  const int piles[] = {0, 40};
  float sank[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(piles[k]);
    // A floating platform: no gravity of its own, so only what lies on it moves it.
    GameObject* platform = MakeObject("Platform", {0, 0});
    AddBox(platform, {3, 0.2f});
    Rigidbody2D* rb = AddBody(platform);
    rb->SetGravityScale(0);
    rb->SetMass(20);
    rb->SetConstraints(false, false, true);
    auto drops = piles[k] ? Drops({-0.8f, 0.2f}, 10, piles[k] / 10) : std::vector<GameObject*>{};
    Frames(60);
    sank[k] = -platform->transform().position().y;
    if (!drops.empty()) {
      EXPECT_GT(Lowest(drops), platform->transform().position().y);  // none went through it
    }
    for (GameObject* d : drops) DestroyImmediate(d);
    DestroyImmediate(platform);
  }
  EXPECT_NEAR(sank[0], 0, 1e-4f);
  // 40 drops of 1 on 20: the two fall together at two thirds of g, 2/3 * 9.81 / 2 in a second.
  EXPECT_GT(sank[1], 1.5f);
  EXPECT_LT(sank[1], 4.5f);
}

TEST_F(FluidTest, ContactsAndTriggersBeginOnceAsBodiesTellThem) {
  EngineOptions options;
  options.build = TestBuild();
  options.build->raw["collision"] =
      nlohmann::json::array({nlohmann::json::array({"Gas", "Default"})});
  engine(std::move(options));
  GameObject* floor = MakeObject("Floor", {0, -0.5f});
  AddBox(floor, {4, 1});
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* area = MakeObject("Area", {0, 1});
  AddBox(area, {2, 0.5f})->SetIsTrigger(true);
  auto* areaLog = area->AddComponent<ContactLog>();
  GameObject* first = Drop({0, 2});
  auto* firstLog = first->AddComponent<ContactLog>();
  Frames(60);
  GameObject* second = Drop({0.01f, 2});
  Frames(60);
  auto count = [](const ContactLog& log, const char* kind, const char* other) {
    int n = 0;
    for (const auto& e : log.entries) n += e.kind == kind && e.other == other;
    return n;
  };
  EXPECT_EQ(count(*firstLog, "trigger", "Area"), 1);
  EXPECT_EQ(count(*areaLog, "trigger", "Drop"), 2);
  EXPECT_EQ(count(*firstLog, "collision", "Floor"), 1);  // resting does not begin again
  EXPECT_EQ(count(*firstLog, "collision", "Drop"), 1);   // the second one landed on it
  EXPECT_GE(count(*floorLog, "collision", "Drop"), 1);
  const int before = static_cast<int>(firstLog->entries.size());
  Frames(30);
  EXPECT_EQ(static_cast<int>(firstLog->entries.size()), before);

  // A drop on a layer that does not meet the floor's falls through it and is never told.
  GameObject* gas = Drop({1, 2});
  gas->SetLayer(LayerMask::NameToLayer("Gas"));
  auto* gasLog = gas->AddComponent<ContactLog>();
  Frames(60);
  EXPECT_LT(gas->transform().position().y, -1.5f);
  EXPECT_EQ(count(*gasLog, "collision", "Floor"), 0);
  (void)second;
}

struct Setting {
  const char* name;
  void (*apply)(Rigidbody2D&, Collider2D&);
  Vec2 after;  // where a drop from (0, 1) is 30 frames later, above a floor at y = 0
  float within;
};

TEST_F(FluidTest, EveryBodySettingHoldsForADrop) {
  const Setting cases[] = {
      {"resting on the floor", [](Rigidbody2D&, Collider2D&) {}, {0, kRadius}, 0.01f},
      {"no gravity", [](Rigidbody2D& rb, Collider2D&) { rb.SetGravityScale(0); }, {0, 1}, 1e-4f},
      {"rising",
       [](Rigidbody2D& rb, Collider2D&) { rb.SetGravityScale(-0.5f); },
       {0, 1 + 0.5f * 9.81f * 0.5f * 0.25f},
       0.05f},
      {"thrown sideways without gravity",
       [](Rigidbody2D& rb, Collider2D&) {
         rb.SetGravityScale(0);
         rb.SetVelocity({2, 0});
       },
       {1, 1},
       0.01f},
      {"a force for one step, without gravity",
       [](Rigidbody2D& rb, Collider2D&) {
         rb.SetGravityScale(0);
         rb.AddForce({60, 0});  // 1 unit/s after a step of 1/60 s
       },
       {0.5f, 1},
       0.02f},
      {"an impulse, without gravity",
       [](Rigidbody2D& rb, Collider2D&) {
         rb.SetGravityScale(0);
         rb.AddForce({2, 0}, ForceMode2D::Impulse);
       },
       {1, 1},
       0.01f},
      {"collider off: through the floor",
       [](Rigidbody2D&, Collider2D& c) { c.SetEnabled(false); },
       {0, 1 - 0.5f * 9.81f * 0.25f},
       0.05f},
      {"not simulated",
       [](Rigidbody2D& rb, Collider2D&) { rb.SetSimulated(false); },
       {0, 1},
       1e-4f},
      {"twice the size",
       [](Rigidbody2D& rb, Collider2D&) {
         rb.transform().SetLocalScale({2, 2, 1});
       },
       {0, 2 * kRadius},
       0.01f},
  };
  GameObject* floor = MakeObject("Floor", {0, -0.5f});
  AddBox(floor, {20, 1});
  for (const Setting& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* drop = Drop({0, 1});
    c.apply(*drop->GetComponent<Rigidbody2D>(), *drop->GetComponent<Collider2D>());
    Frames(30);
    const Vec3 p = drop->transform().position();
    EXPECT_NEAR(p.x, c.after.x, c.within);
    EXPECT_NEAR(p.y, c.after.y, c.within);
    DestroyImmediate(drop);
  }
}

TEST_F(FluidTest, TheSolverIsASettingOfTheBodyAndRaysMeetDrops) {
  GameObject* drop = Drop({0, 1});
  Rigidbody2D* rb = drop->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({1, 0});
  Frames(6);
  EXPECT_EQ(PhysicsWorld::Current().parts().fluid().size(), 1u);
  const RaycastHit2D hit = Physics2D::Raycast({-2, 1}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, drop->GetComponent<Collider2D>());
  EXPECT_NEAR(hit.point.x, 0.1f - kRadius, 1e-3f);
  // Back to Box2D and to the fluid again: the drop keeps its place and its velocity.
  rb->SetSolver(BodySolver::Box2D);
  EXPECT_EQ(PhysicsWorld::Current().parts().fluid().size(), 0u);
  EXPECT_TRUE(rb->hasBody());
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  rb->SetSolver(BodySolver::Particles);
  Frames(6);
  EXPECT_NEAR(drop->transform().position().x, 0.2f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  // A body that stops being dynamic leaves the fluid.
  rb->SetBodyType(RigidbodyType2D::Static);
  EXPECT_EQ(PhysicsWorld::Current().parts().fluid().size(), 0u);
}

// The level checks pin the world by its fingerprint, and the soak counts bodies alive: both must
// see the drops of the fluid, which have no Box2D body.
TEST_F(FluidTest, DropsAreInTheStateHashAndTheBodyCount) {
  GameObject* box = MakeObject("Box", {0, 3});
  box->AddComponent<Rigidbody2D>();
  AddBox(box, {1, 1});
  auto drops = Drops({-1, 0}, 3, 1);
  Frames(2);
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 4u);
  Rigidbody2D* rb = drops[2]->GetComponent<Rigidbody2D>();
  const uint64_t before = PhysicsStateHash(engine());
  const Vec3 at = rb->transform().position();
  const Vec2 v = rb->velocity();
  auto place = [&](Vec3 p) {
    rb->transform().SetPosition(p);
    PhysicsWorld::Current().SyncTransforms();
  };
  place(at + Vec3{1e-3f, 0, 0});
  EXPECT_NE(PhysicsStateHash(engine()), before) << "a drop moved";
  place(at);
  EXPECT_EQ(PhysicsStateHash(engine()), before);
  rb->SetVelocity(v + Vec2{0, 1e-3f});
  EXPECT_NE(PhysicsStateHash(engine()), before) << "a drop sped up";
  rb->SetVelocity(v);
  EXPECT_EQ(PhysicsStateHash(engine()), before);
  DestroyImmediate(drops[0]);
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 3u);
}

// A stream of drops falling at different speeds: each lands on the floor in some sub-step of a
// step it began above the floor, where the fluid must still find the floor.
TEST_F(FluidTest, DropsLandingInAnySubStepStayOnTheFloor) {
  GameObject* floor = MakeObject("Floor", {0, -7.5f});
  AddBox(floor, {9, 1});
  std::vector<GameObject*> drops;
  for (int i = 0; i < 40; ++i)
    drops.push_back(Drop({-2.0f + 0.1f * i, 6.0f + 0.013f * i}, {0, -0.3f * i}));
  float lowest = 0;
  for (int f = 0; f < 150; ++f) {
    Frames(1);
    for (GameObject* d : drops) {
      const Vec3 p = d->transform().position();
      if (std::fabs(p.x) < 4.4f) lowest = std::min(lowest, p.y);  // not slid off an end
    }
  }
  EXPECT_GT(lowest, -7 + kRadius * 0.8f);
}

}  // namespace
}  // namespace pourly::testing
