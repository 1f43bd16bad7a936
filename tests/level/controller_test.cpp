// The level controller: set-up, the first stroke or tap starting the level once, the
// pen, the cut-off of strokes that run into things, and the frames it ignores.
#include <gtest/gtest.h>

#include "ads/audio_ad_player.h"
#include "ads/setup_for_merging_ap.h"
#include "controller_scene.h"
#include "level/particle_generator.h"
#include "level/trignometric_rotation.h"
#include "platform/core/class_wide.h"
#include "platform/core/resources.h"
#include "platform/physics/collider_shapes.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pourly::testing {
namespace {

int CountdownRequests(const LogCapture& log) {
  int n = 0;
  for (auto& t : log.texts()) n += t == "Starting countdown";
  return n;
}

bool Started(const char* tap) {
  return GameObject::Find(tap)->GetComponent<ParticleGenerator>()->enabled();
}

TEST_F(ControllerTest, SetUpHidesAndFreezesWhatWaitsForTheFirstStroke) {
  EXPECT_FALSE(GameObject::Find("Pencil"));  // hidden: not found among active objects
  EXPECT_FALSE(GameObject::Find("Hint1"));
  EXPECT_FALSE(GameObject::Find("Hint2"));
  EXPECT_EQ(BodyOf("Glass")->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(BodyOf("Obstacle")->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(Material::Shared("TestLine")->color(), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(Started("Tap1"));
  EXPECT_EQ(gm->Hint.size(), 2u);
}

TEST_F(ControllerTest, AFirstTapStartsTheLevelOnceAndLeavesNoLine) {
  LogCapture log;
  PressAt({0, 2});
  ReleaseAt({0, 2});
  EXPECT_FALSE(GameObject::Find("Line"));  // the empty line is gone
  EXPECT_TRUE(gm->physicsStarted());
  EXPECT_EQ(gm->strokes(), 0);
  EXPECT_EQ(BodyOf("Glass")->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_EQ(BodyOf("Obstacle")->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_TRUE(Started("Tap1"));
  EXPECT_TRUE(Started("Tap2"));
  EXPECT_EQ(CountdownRequests(log), 1);
  // Later taps and strokes start nothing again.
  PressAt({0, 2});
  ReleaseAt({0, 2});
  Stroke(Steps({-2, 2}, {0.25f, 0}, 4));
  EXPECT_EQ(gm->physicsStarts(), 1);
  EXPECT_EQ(gm->strokes(), 1);
  EXPECT_EQ(CountdownRequests(log), 1);
}

TEST_F(ControllerTest, AFinishedStrokeIsAHeavyBodyOfThinEnabledSegments) {
  Stroke(Steps({-2, 2}, {0.5f, 0.25f}, 4));
  GameObject* line = GameObject::Find("Line");
  ASSERT_TRUE(line);
  EXPECT_EQ(gm->points().size(), 4u);  // the press adds no point
  EXPECT_EQ(line->GetComponent<LineRenderer>()->positionCount(), 4);
  EXPECT_FALSE(line->GetComponent<LineRenderer>()->useWorldSpace);
  ASSERT_EQ(line->transform().childCount(), 3);
  const float length = Vec2::Distance({0, 0}, {0.5f, 0.25f});
  for (Transform* seg : line->transform().children()) {
    auto* box = seg->gameObject().GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->enabled());
    EXPECT_NEAR(box->size().x, length, 1e-5);
    EXPECT_FLOAT_EQ(box->size().y, 0.05f);
    EXPECT_NEAR(seg->eulerAngles().z, std::atan2(0.25f, 0.5f) * kRad2Deg, 1e-3);
  }
  auto* rb = line->GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
  EXPECT_FALSE(rb->useAutoMass());
  // The mass was read while the segments were still 0.1 thick.
  EXPECT_NEAR(rb->mass(), 3 * length * 0.1f * 500, 1e-2);
  Frames(30);
  EXPECT_LT(line->transform().position().y, -0.5f);  // it falls
}

TEST_F(ControllerTest, AFullPenLastsTwentyFiveUnitsOfTravel) {
  // 150 pixels is 25/32 of a unit: each move spends exactly 1/32 of the pen.
  const Vec2 step{25.0f / 32, 0};
  std::vector<Vec2> path{{-1.5625f, 2}};
  for (int i = 0; i < 34; ++i) path.push_back(path.back() + ((i / 4) % 2 == 0 ? step : step * -1));
  PressAt(path[0]);
  for (int i = 1; i <= 31; ++i) HoldAt(path[i]);
  EXPECT_FLOAT_EQ(gm->ink(), 1.0f / 32);
  HoldAt(path[32]);
  EXPECT_EQ(gm->ink(), 0);
  EXPECT_EQ(GameObject::Find("Percent")->GetComponent<Text>()->text, "0 %");
  const size_t points = gm->points().size();
  HoldAt(path[33]);
  HoldAt({0, 3});
  EXPECT_EQ(gm->points().size(), points);  // an empty pen draws nothing
  EXPECT_FALSE(GameObject::Find("Pencil"));
  ReleaseAt({0, 3});
  EXPECT_EQ(gm->strokes(), 1);  // and the stroke is finished at release
}

struct InkCase {
  float start;   // pen before the move
  float pixels;  // a move to the right
  float ink;     // pen after it, exactly
  const char* label;
  bool star1, star2, star3;
};

TEST_F(ControllerTest, ThePercentIsTheFloorAndStarsGoAtTheirThresholds) {
  const InkCase cases[] = {
      {1, 4.6875f, 1023.0f / 1024, "99 %", true, true, true},
      {0.765625f, 75, 0.75f, "75 %", true, true, true},
      {0.7578125f, 75, 0.7421875f, "74 %", true, true, false},
      {0.515625f, 75, 0.5f, "50 %", true, true, false},
      {0.5078125f, 75, 0.4921875f, "49 %", true, false, false},
      {0.265625f, 75, 0.25f, "25 %", true, false, false},
      {0.2578125f, 75, 0.2421875f, "24 %", false, false, false},
      {0.0078125f, 75, 0, "0 %", false, false, false},  // the slider stops at 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reload();
    pen().SetValue(c.start);
    Press({540, 600});
    Frame();
    Hold({540 + c.pixels, 600});
    Frame();
    EXPECT_EQ(gm->ink(), c.ink);
    EXPECT_EQ(GameObject::Find("Percent")->GetComponent<Text>()->text, c.label);
    EXPECT_EQ(GameObject::Find("Star1") != nullptr, c.star1);
    EXPECT_EQ(GameObject::Find("Star2") != nullptr, c.star2);
    EXPECT_EQ(GameObject::Find("Star3") != nullptr, c.star3);
  }
}

TEST_F(ControllerTest, AStillPointerSpendsNothingAndARevisitedPointAddsNone) {
  PressAt({0, 1});
  HoldAt({0.5f, 1});
  auto* wobble = gm->Pencil->gameObject().GetComponent<TrignometricRotation>();
  EXPECT_TRUE(GameObject::Find("Pencil"));
  EXPECT_TRUE(wobble->enabled());
  // The pencil shows where the pointer was the frame before.
  EXPECT_NEAR(gm->Pencil->position().x, 0, 1e-5);
  const float ink = gm->ink();
  HoldAt({0.5f, 1});
  EXPECT_EQ(gm->ink(), ink);
  EXPECT_FALSE(wobble->enabled());
  EXPECT_EQ(gm->points().size(), 1u);
  HoldAt({1, 1});
  HoldAt({0.5f, 1});  // back exactly onto the first point
  EXPECT_LT(gm->ink(), ink - 0.03f);
  EXPECT_EQ(gm->points().size(), 2u);
}

struct CutCase {
  const char* what;
  Vec2 from, step;
  int steps;  // the last one runs into the target
};

TEST_F(ControllerTest, ASegmentRunningIntoAnythingElseCutsTheStroke) {
  const CutCase cases[] = {
      {"the glass", {-2.1f, -3}, {0.25f, 0}, 6},
      {"an obstacle", {-2.6f, -1}, {0.25f, 0}, 4},
      {"an earlier line", {0.1f, 1.5f}, {0.25f, 0}, 4},
      {"a particle", {0.1f, 2}, {0.25f, 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    int strokesBefore = 0;
    if (std::string(c.what) == "an earlier line") {
      Stroke(Steps({1, 2.5f}, {0, -0.25f}, 8));
      strokesBefore = 1;
    }
    if (std::string(c.what) == "a particle") {
      GameObject* drop = Instantiate(*Resources::Load("DynamicParticle"));
      drop->transform().SetPosition({1, 2, 0});
      drop->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    }
    auto points = Steps(c.from, c.step, c.steps);
    Stroke(std::vector<Vec2>(points.begin(), points.end() - 1), false);
    ASSERT_FALSE(gm->cutOff());
    const size_t before = gm->points().size();
    HoldAt(points.back());
    EXPECT_TRUE(gm->cutOff());
    EXPECT_EQ(gm->points().size(), before);  // the new point and its segment are dropped
    EXPECT_EQ(gm->strokes(), strokesBefore + 1);
    EXPECT_TRUE(gm->physicsStarted());
    GameObject* line = gm->line();
    EXPECT_EQ(line->GetComponent<LineRenderer>()->positionCount(), static_cast<int>(before));
    auto* rb = line->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(line->transform().childCount(), static_cast<int>(before) - 1);
    for (Transform* seg : line->transform().children()) {
      auto* box = seg->gameObject().GetComponent<BoxCollider2D>();
      EXPECT_TRUE(box->enabled());
      EXPECT_FLOAT_EQ(box->size().y, 0.05f);
    }
    // Holding on draws nothing until the next press.
    HoldAt(points.back() + Vec2{0, 0.5f});
    HoldAt(points.back() + Vec2{0.2f, 0.8f});
    EXPECT_EQ(gm->points().size(), before);
    ReleaseAt(points.back());
    EXPECT_EQ(gm->strokes(), strokesBefore + 1);  // the release finishes nothing more
    Stroke(Steps({-2, 4}, {0.3f, 0}, 3));
    EXPECT_EQ(gm->strokes(), strokesBefore + 2);
  }
}

// The obstacle's box spans y -1.3 to -0.7. A stroke 0.03 beside it misses with its centre line
// but not with the edge of its 0.1-thick segment; 0.08 beside it, it passes.
TEST_F(ControllerTest, ASegmentGrazingAnObjectWithOneEdgeIsCut) {
  const struct {
    const char* what;
    float y;
    bool cut;
  } cases[] = {
      {"its lower edge grazes the top", -0.67f, true},
      {"its upper edge grazes the bottom", -1.33f, true},
      {"clear above", -0.62f, false},
      {"clear below", -1.38f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    auto points = Steps({-2.6f, c.y}, {0.25f, 0}, 4);
    Stroke(std::vector<Vec2>(points.begin(), points.end() - 1), false);
    ASSERT_FALSE(gm->cutOff());
    const size_t before = gm->points().size();
    HoldAt(points.back());
    EXPECT_EQ(gm->cutOff(), c.cut);
    EXPECT_EQ(gm->points().size(), c.cut ? before : before + 1);
  }
}

// A press lost in a skipped frame leaves a release that finds the previous line, finished with
// its body, or gone as an empty tap: it changes neither.
TEST_F(ControllerTest, AReleaseWhosePressWasLostFinishesNothingAgain) {
  for (const bool tap : {false, true}) {
    SCOPED_TRACE(tap ? "after a tap" : "after a stroke");
    Reload();
    if (tap) {
      PressAt({0, 2});
      ReleaseAt({0, 2});
    } else {
      Stroke(Steps({-2, 2}, {0.5f, 0}, 3));
    }
    GameObject* line = gm->line();
    auto* body = line ? line->GetComponent<Rigidbody2D>() : nullptr;
    const float mass = body ? body->mass() : 0;
    const int strokes = gm->strokes();

    ReleaseAt({1, 2});
    EXPECT_EQ(gm->strokes(), strokes);
    EXPECT_EQ(gm->physicsStarts(), 1);
    if (!tap) {
      ASSERT_EQ(gm->line(), line);
      EXPECT_EQ(line->GetComponents<Rigidbody2D>().size(), 1u);
      EXPECT_FLOAT_EQ(line->GetComponent<Rigidbody2D>()->mass(), mass);
    } else {
      EXPECT_FALSE(GameObject::Find("Line"));
    }
  }
}

TEST_F(ControllerTest, APressOnTheUserInterfaceDrawsNothing) {
  // The button sits 700 reference pixels below the screen's centre.
  Press({540, 1660});
  Frame();
  Hold({600, 1600});
  Frame();
  Hold({700, 1500});
  Frame();
  Release({700, 1500});
  Frame();
  EXPECT_FALSE(gm->drawing());
  EXPECT_TRUE(gm->points().empty());
  EXPECT_FALSE(gm->physicsStarted());  // its release finishes nothing either
  EXPECT_EQ(gm->ink(), 1);
  // The next press elsewhere draws again.
  Stroke(Steps({0, 1}, {0.25f, 0}, 2));
  EXPECT_TRUE(gm->drawing());
  EXPECT_EQ(gm->strokes(), 1);
}

TEST_F(ControllerTest, ADragThatStartsOnAPanelDrawsNothingAndTheSameDragBesideItDraws) {
  // A plain picture, no control: 300 reference pixels square around world (-1.04, 1.04).
  GameObject* panel = GameObject::Create("Panel");
  panel->transform().SetParent(&GameObject::Find("Canvas")->transform(), false);
  panel->transform().SetLocalPosition({-200, 200, 0});
  panel->AddComponent<Image>()->size = {300, 300};
  Frame();
  Stroke(Steps({-1.3f, 1.0f}, {0.25f, 0}, 8));  // runs off the panel and on over open sky
  EXPECT_FALSE(gm->drawing());
  EXPECT_EQ(gm->line(), nullptr);
  EXPECT_EQ(gm->strokes(), 0);
  EXPECT_EQ(gm->ink(), 1);
  EXPECT_FALSE(gm->physicsStarted());
  Stroke(Steps({0.2f, 1.0f}, {0.25f, 0}, 8));
  EXPECT_EQ(gm->strokes(), 1);
  EXPECT_LT(gm->ink(), 1);
  EXPECT_TRUE(gm->physicsStarted());
}

TEST_F(ControllerTest, NothingHappensWhileAnAdPanelIsShown) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "confirmation panel" : "ad panel");
    Reload();
    ClassWideState::ResetAll();
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    GameObject* ads = GameObject::Create("Ads");
    if (which == 0)
      ads->AddComponent<SetupForMergingAP>()->ConfirmShowAdPanel = panel;
    else
      ads->AddComponent<AudioAdPlayer>()->audioAdPanel = panel;
    PressAt({0, 1});
    HoldAt({0.5f, 1});
    const float ink = gm->ink();
    panel->SetActive(true);
    HoldAt({1.5f, 1});
    HoldAt({2, 1});
    ReleaseAt({2, 1});
    EXPECT_EQ(gm->ink(), ink);
    EXPECT_EQ(gm->points().size(), 1u);
    EXPECT_FALSE(gm->physicsStarted());
    EXPECT_TRUE(GameObject::Find("Pencil"));  // left as it was
    panel->SetActive(false);
    HoldAt({1, 1});  // the ink runs from where the pointer was before the panel
    EXPECT_NEAR(gm->ink(), ink - 0.5f / 25, 1e-5);
  }
}

}  // namespace
}  // namespace pourly::testing
