// What the level shows and plays around the puzzle: the pencil's scratch, the cut's snap and
// flash, each glass's goal line and drop counter; and the first level's tracing hand.
#include <gtest/gtest.h>

#include "controller_scene.h"
#include "level/first_press_guide.h"
#include "level/level_feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "progress/level_outcome.h"

namespace pourly::testing {
namespace {

// Adds a LevelFeedback object to the level that ControllerTest has already loaded and started.
// Reload() would replace the engine and leave this object out, so tests here must not call it.
class FeedbackTest : public ControllerTest {
 protected:
  FeedbackTest() {
    const char* root = "/Feel";
    // References between objects are written as absolute paths, so each one has to match the names
    // of the children built below.
    auto path = [root](const char* p) { return std::string(root) + p; };
    kit::Load(
        engine(),
        {kit::Object("Feel")
             .With(kit::Component("LevelFeedback", {{"drawSound", path("/Draw")},
                                                    {"cutSound", path("/Cut")},
                                                    {"loseSound", path("/Lose")},
                                                    {"cutFlash", path("/Flash")},
                                                    {"fillLine", path("/Line")},
                                                    {"counter", path("/Labels/Counter")},
                                                    {"fillHeight", 0.25}}))
             .Child(kit::Object("Draw").With(kit::Component(
                 "AudioSource", {{"clip", "draw.ogg"}, {"loop", true}, {"playOnAwake", false}})))
             .Child(kit::Object("Cut").With(
                 kit::Component("AudioSource", {{"clip", "cut.ogg"}, {"playOnAwake", false}})))
             .Child(kit::Object("Lose").With(
                 kit::Component("AudioSource", {{"clip", "lose.ogg"}, {"playOnAwake", false}})))
             .Child(kit::Object("Flash").With(kit::Component("SpriteRenderer")))
             .Child(kit::Object("Line").Inactive().With(kit::Component("SpriteRenderer")))
             .Child(kit::Object("Labels")
                        .With(kit::Component("Canvas", {{"anchorToEdges", false}}))
                        .Child(kit::Object("Counter").Inactive().With(kit::Component("Text"))))},
        "feedback");
    // Gives the new component a frame to start before a test reads it.
    Frame();
    feel = FindObjectOfType<LevelFeedback>();
  }
  AudioSource& sound(const char* name) {
    return *GameObject::Find("Feel")
                ->transform()
                .Find(name)
                ->gameObject()
                .GetComponent<AudioSource>();
  }
  // Found through the parent's transform because the flash is inactive between cuts, and
  // GameObject::Find sees only active objects.
  GameObject& flash() { return GameObject::Find("Feel")->transform().Find("Flash")->gameObject(); }

  LevelFeedback* feel = nullptr;
};

TEST_F(FeedbackTest, TheScratchPlaysWhileInkIsSpentAndStopsSoonAfterTheHandRests) {
  PressAt({-1, 2});
  EXPECT_FALSE(sound("Draw").isPlaying());  // a press alone spends nothing
  // Each move of 0.2 units spends 0.2 / 25 = 0.008 of the pen.
  for (int i = 1; i <= 4; ++i) HoldAt({-1 + 0.2f * i, 2});
  EXPECT_TRUE(sound("Draw").isPlaying());
  // The strokes above ended at x = -0.2, so these frames hold the pointer still. The scratch must
  // outlast three still frames and be over after nine.
  for (int i = 0; i < 3; ++i) HoldAt({-0.2f, 2});
  EXPECT_TRUE(sound("Draw").isPlaying()) << "a short rest keeps the scratch";
  for (int i = 0; i < 6; ++i) HoldAt({-0.2f, 2});
  EXPECT_FALSE(sound("Draw").isPlaying());
}

TEST_F(FeedbackTest, ACutStrokeSnapsAndFlashesAtItsEndOnce) {
  auto points = Steps({-2.6f, -1}, {0.25f, 0}, 4);  // the last step runs into the obstacle
  // Leaves out the last point and keeps the pointer down, so the cut falls in the single HoldAt
  // below.
  Stroke(std::vector<Vec2>(points.begin(), points.end() - 1), false);
  EXPECT_FALSE(sound("Cut").isPlaying());
  EXPECT_FALSE(flash().activeSelf());
  HoldAt(points.back());
  ASSERT_TRUE(gm->cutOff());
  EXPECT_TRUE(sound("Cut").isPlaying());
  EXPECT_TRUE(flash().activeSelf());
  // The point that ran into the obstacle is dropped, so the stroke ends at x = -1.85 and the flash
  // belongs there, not at the pointer's -1.6.
  const Vec2 end = gm->points().back();
  EXPECT_EQ(flash().transform().position().xy(), end);
  // Stopped by hand, so it can be playing again only if a second snap was started.
  sound("Cut").Stop();
  HoldAt(points.back());
  EXPECT_FALSE(sound("Cut").isPlaying()) << "one snap a cut";
  Frames(30);  // the flash lasts 0.4 s
  EXPECT_FALSE(flash().activeSelf());
}

TEST_F(FeedbackTest, EachGlassHasAGoalLineThatFollowsItAndACounterOfTheDropsItNeeds) {
  ASSERT_EQ(feel->glasses(), 1);
  EXPECT_EQ(feel->counterText(0), "71");
  Transform& glass = GameObject::Find("Glass")->transform();
  // No stroke has been made yet, so the glass is still a static body and stays as placed through
  // the next frame.
  glass.SetPosition({1, -2.5f, 0});
  glass.SetEulerAngles({0, 0, 30});
  Frame();
  const Transform* line = nullptr;
  // The fixture's own Line is inactive and has the same name, so the search also asks for an
  // active one.
  for (Transform* t : GameObject::Find("Feel")->transform().children())
    if (t->gameObject().name() == "Line" && t->gameObject().activeSelf()) line = t;
  ASSERT_TRUE(line);
  // 0.25 is the fixture's fillHeight, measured along the glass's own up axis. Turned by 30
  // degrees, the line moves sideways as well as up.
  const Vec3 expected = glass.TransformPoint({0, 0.25f, 0});
  EXPECT_NEAR(line->position().x, expected.x, 1e-4);
  EXPECT_NEAR(line->position().y, expected.y, 1e-4);
  EXPECT_NEAR(line->eulerAngles().z, 30, 1e-3);
}

TEST_F(FeedbackTest, ALossPlaysTheLoseSoundOnce) {
  EXPECT_FALSE(sound("Lose").isPlaying());
  // Sets the outcome directly, without waiting for a glass to run out of fluid; the feedback picks
  // it up on the next frame.
  LevelOutcome::Current().Lost();
  Frame();
  EXPECT_TRUE(sound("Lose").isPlaying());
  // The outcome stays lost during the next frames, so a sound tied to the state and not to the
  // change would start again.
  sound("Lose").Stop();
  Frames(3);
  EXPECT_FALSE(sound("Lose").isPlaying());
}

TEST(FeedbackNumbersTest, TheCounterShowsTheDropsStillNeededAndTheHandRestsAtBothEnds) {
  // What is needed is 71 less the count, held at 0: 90 counted drops give 0, not -19.
  struct Drops {
    int counted, needed;
  } drops[] = {{0, 71}, {1, 70}, {70, 1}, {71, 0}, {90, 0}};
  for (const Drops& d : drops)
    EXPECT_EQ(LevelFeedback::DropsNeeded(d.counted), d.needed) << d.counted;

  // One pass takes 2.4 s: rest until 0.4, travel until 2.0, rest until the end. At 1.2 the hand is
  // (1.2 - 0.4) / 1.6 = 0.5 of the way, and 3.6 is the same moment one pass later.
  struct Trace {
    float t, progress;
  } traces[] = {{0, 0}, {0.4f, 0}, {1.2f, 0.5f}, {2.0f, 1}, {2.3f, 1}, {2.4f, 0}, {3.6f, 0.5f}};
  for (const Trace& c : traces)
    EXPECT_NEAR(FirstPressGuide::Progress(c.t, 2.4f), c.progress, 1e-4) << c.t;
}

}  // namespace
}  // namespace pourly::testing
