// Taps and fluid particles: spawning on game time, the states a tap gives, the collision
// rules between states and with heat, fading, and the time scale.
#include <gtest/gtest.h>

#include "controller_scene.h"
#include "level/dynamic_particle.h"
#include "level/particle_generator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layer_mask.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite_renderer.h"

namespace pourly::testing {
namespace {

class ParticlesTest : public ControllerTest {
 protected:
  ParticleGenerator& tap(const char* name = "Tap1") {
    return *GameObject::Find(name)->GetComponent<ParticleGenerator>();
  }
  static int Count() {
    int n = 0;
    for (auto* p : Engine::current().FindObjectsOfType<DynamicParticle>())
      n += !p->gameObject().destroyPending();
    return n;
  }
  // A particle of the template, placed and set to a state, floating.
  static DynamicParticle* Drop(Vec2 at, DynamicParticle::STATES state) {
    GameObject* go = Instantiate(*Resources::Load("DynamicParticle"));
    go->transform().SetPosition({at.x, at.y, 0});
    auto* p = go->GetComponent<DynamicParticle>();
    p->SetState(state);
    // Comes after SetState, because a state brings its own gravity scale, 1 for water, and would
    // undo this.
    go->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    return p;
  }
};

TEST_F(ParticlesTest, ATapPoursOnePerFrameFromItsFirstEnabledFrameForThreeSeconds) {
  ParticleGenerator& t = tap();
  t.SetEnabled(true);
  Frame();
  EXPECT_EQ(t.created(), 1);  // at once
  EXPECT_TRUE(GameObject::Find("Tap1")->GetComponent<AudioSource>()->isPlaying());
  GameObject* first = &GameObject::Find("Fluid")->transform().GetChild(0)->gameObject();
  Vec3 p = first->transform().position();
  EXPECT_NEAR(p.x, -2, 0.0011);
  EXPECT_NEAR(p.y, 4.5f, 0.0011);
  Frames(178);
  EXPECT_EQ(t.created(), 179);
  Frames(5);  // the tap closes 3 s after its first frame
  EXPECT_FALSE(t.enabled());
  EXPECT_FALSE(GameObject::Find("Tap1")->GetComponent<AudioSource>()->isPlaying());
  const int made = t.created();
  // 3 s hold 180 frames of 1/60 s, and the count may take in one more at the closing edge, so both
  // 180 and 181 pass.
  EXPECT_GE(made, 180);
  EXPECT_LE(made, 181);
  Frames(60);
  EXPECT_EQ(t.created(), made);
  EXPECT_EQ(tap("Tap2").created(), 0);
}

// Frames of 4 ms are shorter than the 10 ms gap between particles, so a particle comes about every
// third frame, 12 ms apart: some 34 in the 0.4 s. The ceiling of 41 is 0.4 / 0.01 plus the one
// made at once; the floor of 30 keeps a tap that barely pours from passing the gap check.
TEST_F(ParticlesTest, FastFramesMakeAtMostOneParticlePerHundredthOfASecond) {
  ParticleGenerator& t = tap();
  t.SetEnabled(true);
  std::vector<double> times;
  for (int i = 0; i < 100; ++i) {
    const int before = t.created();
    Frame(0.004);
    if (t.created() > before) times.push_back(engine().clock().time);
  }
  ASSERT_GE(times.size(), 30u);
  EXPECT_LE(times.size(), 41u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.01 - 1e-6);
}

TEST_F(ParticlesTest, NothingPoursOrClosesWhileTheTimeScaleIsZero) {
  ParticleGenerator& t = tap();
  t.SetEnabled(true);
  Frames(10);
  Time::SetTimeScale(0);
  // 400 frames are over 6 s of real time, twice what the tap stays open, so closing must go by
  // game time.
  Frames(400);
  EXPECT_EQ(t.created(), 10);
  EXPECT_TRUE(t.enabled());
  Time::SetTimeScale(1);
  Frames(10);
  EXPECT_EQ(t.created(), 20);
}

TEST_F(ParticlesTest, TheTapsStateSetsEachNewParticle) {
  struct Case {
    DynamicParticle::STATES state;
    float gravity;
    const char* layer;
    float lifetime;
  } cases[] = {
      {DynamicParticle::WATER, 1, "Water", 4},
      {DynamicParticle::GAS, 0, "Gas", 2},  // half the tap's lifetime
      {DynamicParticle::LAVA, 0.3f, "Water", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    // A fresh scene for each case, so that the first child of Fluid below is this case's own
    // particle.
    Reload();
    ParticleGenerator& t = tap();
    t.particlesState = c.state;
    t.PARTICLE_LIFETIME = 4;
    t.particleForce = {60, 0, 0};
    // Enabled last, as the very next frame already makes a particle from the settings above.
    t.SetEnabled(true);
    Frame();
    GameObject* go = &GameObject::Find("Fluid")->transform().GetChild(0)->gameObject();
    auto* p = go->GetComponent<DynamicParticle>();
    EXPECT_EQ(p->state(), c.state);
    EXPECT_FLOAT_EQ(go->GetComponent<Rigidbody2D>()->gravityScale(), c.gravity);
    EXPECT_EQ(go->layer(), LayerMask::NameToLayer(c.layer));
    EXPECT_FLOAT_EQ(p->lifeTime(), c.lifetime);
    EXPECT_TRUE(go->CompareTag("DynamicParticle"));
    // The force acts once, as a force: 60 N on 1 kg over one step of 1/60 s. A new state
    // stops the particle, but the force is still to come.
    Frame();
    // An impulse of the same size would give 60 here, and a force lost with the state change 0.
    // Only x is read, as gravity changes y.
    EXPECT_NEAR(go->GetComponent<Rigidbody2D>()->velocity().x, 1, 1e-4);
  }
}

TEST_F(ParticlesTest, ATapOfNoStateMakesParticlesThatVanishAtOnce) {
  ParticleGenerator& t = tap();
  t.particlesState = DynamicParticle::NONE;
  t.SetEnabled(true);
  Frames(5);
  // The counter tells how many were made, not how many live, so it reads 5 while none is left.
  EXPECT_EQ(t.created(), 5);
  EXPECT_EQ(Count(), 0);
}

// Water that touches lava turns to gas and the lava stays as it is, whichever of the two was made
// first; the other pairs listed are left alone. The rule goes by tag: lava tagged InGlassWater no
// longer affects the water beside it.
TEST_F(ParticlesTest, StatesMeetingFollowTheRules) {
  struct Case {
    const char* what;
    DynamicParticle::STATES self, other;
    const char* otherTag;
    DynamicParticle::STATES selfAfter, otherAfter;
  } cases[] = {
      {"water meets lava", DynamicParticle::WATER, DynamicParticle::LAVA, "DynamicParticle",
       DynamicParticle::GAS, DynamicParticle::LAVA},
      {"lava meets water", DynamicParticle::LAVA, DynamicParticle::WATER, "DynamicParticle",
       DynamicParticle::LAVA, DynamicParticle::GAS},
      {"water meets water", DynamicParticle::WATER, DynamicParticle::WATER, "DynamicParticle",
       DynamicParticle::WATER, DynamicParticle::WATER},
      {"lava meets lava", DynamicParticle::LAVA, DynamicParticle::LAVA, "DynamicParticle",
       DynamicParticle::LAVA, DynamicParticle::LAVA},
      {"lava meets gas", DynamicParticle::LAVA, DynamicParticle::GAS, "DynamicParticle",
       DynamicParticle::LAVA, DynamicParticle::GAS},
      {"lava counted by the glass", DynamicParticle::WATER, DynamicParticle::LAVA, "InGlassWater",
       DynamicParticle::WATER, DynamicParticle::LAVA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    DynamicParticle* a = Drop({0, 2}, c.self);
    DynamicParticle* b = Drop({0.15f, 2}, c.other);  // touching: radii are 0.08
    b->gameObject().SetTag(c.otherTag);
    Frames(2);
    EXPECT_EQ(a->state(), c.selfAfter);
    EXPECT_EQ(b->state(), c.otherAfter);
  }
}

TEST_F(ParticlesTest, GasRisesOnlyWhileSlowerThanFifty) {
  for (float vy : {49.0f, 50.0f}) {
    Reload();
    DynamicParticle* p = Drop({0, -2}, DynamicParticle::GAS);
    auto* rb = p->gameObject().GetComponent<Rigidbody2D>();
    // Set after Drop, since taking on a state stops the particle.
    rb->SetVelocity({0, vy});
    Frame();  // the step, then the frame's upward force, or none
    // The frame decides on the velocity after its step, so the expected gain is chosen from this
    // reading and not from vy. Below 50 it is 7 / 60, about 0.117; from 50 up it is 0.
    const float decided = rb->velocity().y;
    Frame();  // a force acts in this step: 7 N on 1 kg for 1/60 s
    EXPECT_NEAR(rb->velocity().y - decided, decided < 50 ? 7.0f / 60 : 0, 1e-4) << vy;
  }
}

TEST_F(ParticlesTest, HeatMakesAParticleRiseAndShrinkAwayOverItsLifetime) {
  GameObject* heat = GameObject::Create("Heat");
  heat->SetTag("Hot");
  heat->transform().SetPosition({0, 0, 0});
  // The top of the box lies at y = 0.1, so a particle of radius 0.08 falling from 0.5 touches it
  // at about 0.18.
  heat->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  DynamicParticle* p = Drop({0, 0.5f}, DynamicParticle::WATER);
  // Drop left the particle floating; here it has to fall onto the heat.
  p->gameObject().GetComponent<Rigidbody2D>()->SetGravityScale(1);
  p->SetLifeTime(2);
  // Turns false once the object is destroyed, which the last checks rely on; p must not be used by
  // then.
  Ref<GameObject> drop(&p->gameObject());
  int frames = 0;
  while (!p->fading() && frames++ < 120) Frame();
  ASSERT_TRUE(p->fading());
  const double touched = engine().clock().time;
  auto* rb = drop->GetComponent<Rigidbody2D>();
  EXPECT_FLOAT_EQ(rb->gravityScale(), -0.5f);
  EXPECT_FALSE(drop->GetComponent<Collider2D>()->enabled());
  EXPECT_EQ(drop->GetComponent<SpriteRenderer>()->sortingOrder, 3);
  EXPECT_EQ(drop->GetComponent<SpriteRenderer>()->color,
            (Color{0xB8 / 255.0f, 0xAC / 255.0f, 0xD6 / 255.0f, 1}));
  EXPECT_EQ(p->state(), DynamicParticle::WATER);  // the state stays
  Frames(60);                                     // half of the lifetime of 2 s
  EXPECT_NEAR(engine().clock().time - touched, 1, 1e-6);
  // Half of the time has gone, so half of the starting scale of 1 is left.
  EXPECT_NEAR(drop->transform().localScale().x, 0.5f, 1e-4);
  EXPECT_GT(drop->transform().position().y, 0.5f);  // rising
  // 60 + 59 = 119 frames are 1.98 s, just short of the lifetime; the two after that make 121 and
  // pass it.
  Frames(59);
  EXPECT_TRUE(drop);
  Frames(2);
  EXPECT_FALSE(drop);  // gone at the end of its lifetime
}

TEST_F(ParticlesTest, FadingStandsStillWhileTheTimeScaleIsZero) {
  GameObject* heat = GameObject::Create("Heat");
  heat->SetTag("Hot");
  heat->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  // At 0.15 the particle's lower edge is at 0.07, inside the box that reaches up to 0.1, so it
  // starts to fade without having to fall.
  DynamicParticle* p = Drop({0, 0.15f}, DynamicParticle::WATER);
  Frames(2);
  ASSERT_TRUE(p->fading());
  Frames(30);
  const float scale = p->transform().localScale().x;
  Time::SetTimeScale(0);
  Frames(300);
  EXPECT_EQ(p->transform().localScale().x, scale);
}

}  // namespace
}  // namespace pourly::testing
