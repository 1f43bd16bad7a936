#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

class ParticleSystemTest : public testing::EngineTest {
 protected:
  ParticleSystem* Make() {
    GameObject* go = GameObject::Create("Sparkles");
    go->transform().SetPosition({1, 2, -10});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->count = 40;
    ps->lifetime = 1;
    ps->speed = 3;
    ps->color = {1, 1, 0, 0.8f};
    Frame();  // started
    return ps;
  }
};

TEST_F(ParticleSystemTest, ABurstFliesOutFallsFadesAndEnds) {
  ParticleSystem* ps = Make();
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  ASSERT_EQ(ps->particles().size(), 40u);
  for (const Particle& p : ps->particles()) EXPECT_EQ(p.position, (Vec2{1, 2}));

  double vy = 0;
  for (const Particle& p : ps->particles()) vy += p.velocity.y;
  Frames(30);
  double vyLater = 0, spread = 0;
  for (const Particle& p : ps->particles()) {
    vyLater += p.velocity.y;
    spread += Vec2::Distance(p.position, {1, 2});
    EXPECT_NEAR(p.color.a, 0.8f * 0.5f, 0.02f);
  }
  EXPECT_LT(vyLater, vy);  // gravity
  EXPECT_GT(spread / 40, 0.3);
  EXPECT_TRUE(ps->isPlaying());
  Frames(31);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, RunsWhileTheGameIsFrozenAndStopClearsIt) {
  ParticleSystem* ps = Make();
  Time::SetTimeScale(0);
  ps->Play();
  Frames(61);
  EXPECT_FALSE(ps->isPlaying());  // real time went on
  ps->Play();
  ps->Stop();
  EXPECT_TRUE(ps->particles().empty());
}

TEST_F(ParticleSystemTest, NonsenseSettingsEmitNothingInsteadOfFailing) {
  ParticleSystem* ps = Make();
  ps->count = -5;
  ps->Play();
  EXPECT_FALSE(ps->isPlaying());
  ps->count = 10;
  ps->lifetime = 0;
  ps->Play();
  EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace pourly
