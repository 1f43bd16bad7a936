// The pour runs the same simulation through the engine and in bare Box2D: otherwise the
// benchmark's ratio would weigh two different worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/bare_pour.h"
#include "kit/level_scenes.h"
#include "kit/pour_world.h"
#include "level/level_fixture.h"
#include "level/particle_generator.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/physics_world.h"

namespace pourly::testing {
namespace {

class PourTwinTest : public LevelTest {
 protected:
  Engine& Pour(const kit::PourWorld& w) {
    engine(kit::GameOptions());
    kit::LoadPour(engine(), w);
    return engine();
  }
};

TEST_F(PourTwinTest, BothWorldsAgreeBodyForBody) {
  // Past the taps' closing, with the fluid on the lines and in the glass. All five taps: the
  // smaller pours are the same world with fewer.
  constexpr int kFrames = 300;
  const kit::PourWorld w(5);
  Engine& e = Pour(w);
  ASSERT_TRUE(kit::TemplateMatches(w));
  kit::BarePour bare(w);
  for (int f = 0; f < kFrames; ++f) {
    e.Frame(Clock::kFixedDeltaTime);
    bare.Frame();
  }
  for (ParticleGenerator* tap : e.FindObjectsOfType<ParticleGenerator>())
    EXPECT_EQ(tap->created(), kit::PourWorld::kPerTap);
  EXPECT_EQ(bare.poured(), w.particles());

  b2World& a = e.system<PhysicsWorld>().parts().world();
  b2World& b = bare.world();
  ASSERT_EQ(a.GetBodyCount(), b.GetBodyCount());
  EXPECT_EQ(a.GetContactCount(), b.GetContactCount());
  float worst = 0;
  int mismatched = 0;
  for (b2Body *x = a.GetBodyList(), *y = b.GetBodyList(); x && y;
       x = x->GetNext(), y = y->GetNext()) {
    int fa = 0, fb = 0;
    for (b2Fixture* f = x->GetFixtureList(); f; f = f->GetNext()) ++fa;
    for (b2Fixture* f = y->GetFixtureList(); f; f = f->GetNext()) ++fb;
    if (x->GetType() != y->GetType() || fa != fb || x->IsAwake() != y->IsAwake() ||
        x->GetMass() != y->GetMass())
      ++mismatched;
    worst = std::max({worst, b2Distance(x->GetPosition(), y->GetPosition()),
                      std::fabs(x->GetAngle() - y->GetAngle())});
  }
  EXPECT_EQ(mismatched, 0);
  EXPECT_LE(worst, 1e-4f);
}

}  // namespace
}  // namespace pourly::testing
