// Counting the fluid in the glass, winning at the 71st particle, the rating from the ink left,
// the stored progress, and losing when the fluid stops arriving.
#include <gtest/gtest.h>

#include "level/glass_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/player_prefs.h"
#include "progress/level_outcome.h"

namespace pourly {
namespace {

using testing::GlassTest;

// Plays glass levels in an engine by handing new particles straight to the fill trigger, one per
// frame, then stepping frames until the win's result or the loss is due. Play has to come first,
// because it loads the scene and sets the ink that decides the rating. The frame spent on each
// poured particle also runs the timers, so it belongs in every frame count. Stored progress
// carries over from one Play to the next within a test, which the tests with several wins rely on.
std::string Face() {
  return Engine::current().Find("Face")->GetComponent<SpriteRenderer>()->sprite.name;
}

// Each active direct child counts as a star, so the panel may hold nothing else that is active.
// The panel's own state does not matter, since activeSelf ignores the parents.
int StarsShown(GameObject& panel) {
  int shown = 0;
  for (Transform* star : panel.transform().children()) shown += star->gameObject().activeSelf();
  return shown;
}

// Each threshold belongs to the lower rating: 0.76 gives three stars but exactly 0.75 gives two,
// and 0.50 and 0.25 behave alike.
TEST(GlassRating, InkLeftToStars) {
  struct Case {
    float ink;
    int stars;
  } cases[] = {{1.0f, 3},  {0.76f, 3}, {0.75f, 2}, {0.51f, 2},
               {0.50f, 1}, {0.26f, 1}, {0.25f, 0}, {0.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(GlassFill::StarsFor(c.ink), c.stars) << c.ink;
}

TEST_F(GlassTest, TheSeventyFirstParticleWinsAndTheResultFollowsTwoSecondsLater) {
  Play("1");
  LogCapture log;
  Pour(1);
  EXPECT_EQ(Face(), "glass_surprised");
  EXPECT_TRUE(log.contains("zu: dp enter: 0"));
  Pour(69);
  EXPECT_EQ(fill().count(), 70);
  EXPECT_FALSE(fill().IsInvoking("nextScene")) << "the 70th only restarts the loss timer";
  EXPECT_TRUE(fill().IsInvoking("Check"));

  // Started by hand so that the win has a running countdown to cancel; otherwise the check below
  // would hold trivially.
  CHeckScoreEligibility::instance->Countdown();
  Pour(1);
  EXPECT_EQ(fill().count(), 71);
  EXPECT_EQ(Face(), "glass_happy");
  EXPECT_TRUE(log.contains("3star"));
  EXPECT_FALSE(fill().IsInvoking("Check"));
  EXPECT_FALSE(CHeckScoreEligibility::instance->countdownStarted());
  EXPECT_TRUE(engine().Find("Camera")->GetComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(engine().Find("Sparkles")->GetComponent<ParticleSystem>()->isPlaying());
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Won);

  // The winning particle's own frame is the first of the 120, so these 118 end at frame 119 and
  // the single Frame below reaches two seconds.
  Frames(118);
  EXPECT_FALSE(levelComplete().activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 1) << "nothing is stored before the result";
  Frame();
  EXPECT_TRUE(levelComplete().activeSelf());
  EXPECT_EQ(StarsShown(levelComplete()), 3);
  Frames(900);
  EXPECT_FALSE(retryPanel().activeSelf()) << "the countdown was cancelled by the win";
}

// Each rating shows as many stars on the panel and is stored as the level's stars.
TEST_F(GlassTest, TheRatingFollowsTheInkLeftAtTheWin) {
  struct Case {
    float ink;
    int stars;
  } cases[] = {{0.76f, 3}, {0.75f, 2}, {0.51f, 2}, {0.50f, 1}, {0.26f, 1}, {0.25f, 0}};
  // The ratings fall from 3 to 0 over the rows while the store is kept, so a lower rating has to
  // overwrite the higher one in "Star1".
  for (const Case& c : cases) {
    Play("1", c.ink);
    Pour(71);
    Frames(120);
    EXPECT_EQ(fill().stars(), c.stars) << c.ink;
    EXPECT_EQ(StarsShown(levelComplete()), c.stars) << c.ink;
    EXPECT_EQ(PlayerPrefs::GetInt("Star1"), c.stars) << c.ink;
    EXPECT_EQ(PlayerPrefs::GetInt("2"), 1) << "even a 0-star win opens the next level";
  }
}

// Winning level n opens the key n + 1. The replay of level 1 therefore touches only "2", already
// open, and must leave "4" absent.
TEST_F(GlassTest, WinsInOrderStoreTheProgressAndAReplayReplacesTheStars) {
  Play("1", 0.9f);
  Pour(71);
  Frames(120);
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("2"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Star1"), 3);

  Play("2", 0.6f);
  Pour(71);
  Frames(120);
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("3"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Star2"), 2);

  Play("1", 0.3f);  // won before: "mu" stays, the stars go down
  Pour(71);
  Frames(120);
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Star1"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("4"));
}

// Leaving in the two seconds after the win (a phone's home key, a closed tab) keeps the win;
// the result and the leaderboard check still follow when the game comes back.
TEST_F(GlassTest, APauseBeforeTheResultStoresTheWinAtOnce) {
  Play("1", 0.9f);
  Pour(70);
  // At 70 particles the level is one short of a win, so this pause shows that storing depends on
  // the win and not on pausing.
  engine().SendApplicationPause(true);
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 1) << "no win yet, nothing stored";
  engine().SendApplicationPause(false);
  Pour(1);
  Frames(30);
  engine().SendApplicationPause(true);
  EXPECT_EQ(PlayerPrefs::GetInt("mu", 1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("2"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Star1"), 3);
  EXPECT_FALSE(levelComplete().activeSelf());
  engine().SendApplicationPause(false);
  LogCapture log;
  // One frame of pouring, 30 before the pause and these 90 make 121, just past the two seconds.
  // The pause has already stored the new level, so the result step cannot learn from the store
  // alone that this win opened it.
  Frames(90);
  EXPECT_TRUE(levelComplete().activeSelf());
  EXPECT_TRUE(log.contains("checking score eligibility")) << "the win still opened a new level";
}

TEST_F(GlassTest, EachParticleRestartsTheFiveSecondLossTimer) {
  Play("1");
  for (int i = 0; i < 5; ++i) {
    Pour(1);
    Frames(4 * 60);  // four seconds between particles never lose
  }
  EXPECT_FALSE(retryPanel().activeSelf());
  CHeckScoreEligibility::instance->Countdown();
  // The last particle's own frame and the 240 after it make 241, and 58 more give 299. The loop
  // ran over 1,200 frames in all, so a timer that was not restarted would have fired long before.
  Frames(58);  // 299 frames after the last particle
  EXPECT_FALSE(retryPanel().activeSelf());
  Frame();
  EXPECT_TRUE(retryPanel().activeSelf());
  EXPECT_FALSE(CHeckScoreEligibility::instance->countdownStarted())
      << "the loss cancels the countdown";
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Lost);
}

TEST_F(GlassTest, ALateWinShowsBothPanels) {
  Play("1");
  Pour(10);
  Frames(5 * 60);
  ASSERT_TRUE(retryPanel().activeSelf());
  // The loss neither stops nor resets the count: 10 + 61 reaches 71, and the outcome changes from
  // Lost to Won.
  Pour(61);
  Frames(120);
  EXPECT_TRUE(retryPanel().activeSelf());
  EXPECT_TRUE(levelComplete().activeSelf());
  EXPECT_EQ(LevelOutcome::Current().result(), LevelOutcome::Result::Won);
}

// The triggers are called directly with no frame between, so physics cannot alter the values: the
// fall speed of 8 that Particle sets reads 2 right after the trigger.
TEST_F(GlassTest, AParticleCountsOnceAndOnlyFluidCounts) {
  Play("1");
  GameObject* p = Particle();
  auto& collider = *p->GetComponent<Collider2D>();
  fill().OnTriggerEnter2D(collider);
  EXPECT_EQ(p->tag(), "InGlassWater");
  EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->gravityScale(), 0.3f);
  EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->velocity().y, -2.0f);

  out().OnTriggerEnter2D(collider);  // it falls out of the glass...
  EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->gravityScale(), 1.0f);
  fill().OnTriggerEnter2D(collider);  // ...and back in
  fill().OnTriggerEnter2D(*Particle("Untagged")->GetComponent<Collider2D>());
  EXPECT_EQ(fill().count(), 1);

  GameObject* stranger = Particle("Untagged");
  // 0.5 differs from both the 0.3 set inside the glass and the 1.0 set on leaving it, so any
  // change to an untagged body would show.
  stranger->GetComponent<Rigidbody2D>()->SetGravityScale(0.5f);
  out().OnTriggerEnter2D(*stranger->GetComponent<Collider2D>());
  EXPECT_FLOAT_EQ(stranger->GetComponent<Rigidbody2D>()->gravityScale(), 0.5f);
}

// Here the bodies fall and physics calls the trigger, unlike Pour, which would count even a
// particle whose collider is off.
TEST_F(GlassTest, FallingIntoTheGlassCountsOnceAndAColliderSwitchedOffNever) {
  Play("1");
  GameObject* drop = Particle();
  drop->transform().SetPosition({-0.3f, 3, 0});
  GameObject* faded = Particle();
  faded->transform().SetPosition({0.3f, 3, 0});
  faded->GetComponent<Collider2D>()->SetEnabled(false);  // as heat leaves a particle
  Frames(120);
  EXPECT_EQ(fill().count(), 1);
  EXPECT_EQ(drop->tag(), "InGlassWater");
  EXPECT_EQ(faded->tag(), "DynamicParticle");
  EXPECT_LT(drop->transform().position().y, 0.0f) << "it came to rest inside the glass";
}

// Counting goes on after the win at 71. The messages come at 91 and 90 + 1 + 20 = 111, while the
// rating stays what the full ink earned.
TEST_F(GlassTest, MoreThanNinetyAndMoreThanAHundredAndTenOnlyLog) {
  Play("1");
  LogCapture log;
  Pour(90);
  EXPECT_FALSE(log.contains("two star"));
  Pour(1);
  EXPECT_TRUE(log.contains("two star"));
  EXPECT_FALSE(log.contains("three star"));
  Pour(20);
  EXPECT_TRUE(log.contains("three star"));
  EXPECT_EQ(fill().stars(), 3);
}

TEST_F(GlassTest, StartHidesARetryPanelLeftFromThePreviousLevel) {
  Play("1");
  CHeckScoreEligibility::instance->sr();
  // Play also runs the new level's first frame, so its start code has run before the panel is
  // checked.
  Play("2");
  EXPECT_FALSE(retryPanel().activeSelf());
}

}  // namespace
}  // namespace pourly
