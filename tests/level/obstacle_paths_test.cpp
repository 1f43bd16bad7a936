// The obstacle paths at given times of the level clock, their guards, the time
// scale and level reloads.
#include <gtest/gtest.h>

#include <numbers>

#include "kit/level_scenes.h"
#include "kit/scene_folder.h"
#include "level/rotate.h"
#include "level/trignometric_movement.h"
#include "level/trignometric_rotation.h"
#include "level/trignometric_scale.h"
#include "level_fixture.h"
#include "platform/core/behaviour.h"
#include "platform/core/time.h"

namespace pourly::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class ObstaclePathsTest : public LevelTest {
 protected:
  // An engine whose one scene, "paths", is the kit's obstacle paths.
  void UsePaths() {
    folder_.Scene("paths", kit::ObstaclePaths());
    engine(EngineOptions{.assets = folder_.root(), .build = TestBuild({"paths"})});
  }

 private:
  kit::SceneFolder folder_;
};

// Angles are compared as plain numbers, with no wrapping: -17 and 343 would not match. The
// tolerance takes up rounding, as the float sine of kPi is not exactly 0.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// Each case expects the start plus the amplitude times a wave of frequency times level time. For
// the sine peak t is 60/60 = 1 s and sin(pi/2) = 1, so x is 1 + 2 = 3 and y is 2 + 4 = 6. The
// circular y takes a cosine: at 2 s cos(pi) = -1 gives 2 - 1 = 1, and with no frequency cos(0) = 1
// gives 2 + 1.5 = 3.5. The tangent is read at pi/4, where it is 1.
TEST_F(ObstaclePathsTest, PathsAtGivenTimes) {
  enum class Kind { Move, MoveCircular, Tan, TanCircular, Scale, Swing };
  struct Case {
    const char* what;
    Kind kind;
    Vec3 amplitude, frequency;
    int frames;     // of 1/60 s: the level clock at the update
    Vec3 expected;  // local position, scale or Euler angles; the start is (1, 2, 3)
  } cases[] = {
      {"sine peak", Kind::Move, {2, 4, 0}, {kPi / 2, kPi / 2, 0}, 60, {3, 6, 3}},
      {"sine back through the start", Kind::Move, {2, 4, 0}, {kPi / 2, kPi / 2, 0}, 120, {1, 2, 3}},
      {"circular: y on a cosine",
       Kind::MoveCircular,
       {1, 1, 0},
       {kPi / 2, kPi / 2, 0},
       120,
       {1, 1, 3}},
      {"circular at the quarter",
       Kind::MoveCircular,
       {1, 1, 0},
       {kPi / 2, kPi / 2, 0},
       60,
       {2, 2, 3}},
      {"circular with no frequency sits at the top",
       Kind::MoveCircular,
       {0, 1.5f, 0},
       {},
       30,
       {1, 3.5f, 3}},
      {"tangent", Kind::Tan, {1, 2, 1}, {kPi / 4, kPi / 4, kPi / 4}, 60, {2, 4, 4}},
      {"tangent ignores circular",
       Kind::TanCircular,
       {1, 2, 1},
       {kPi / 4, kPi / 4, kPi / 4},
       60,
       {2, 4, 4}},
      {"scale pulse", Kind::Scale, {0.5f, 0.25f, 0}, {kPi / 2, kPi / 2, 0}, 60, {1.5f, 2.25f, 3}},
      {"scale trough", Kind::Scale, {0.5f, 0.25f, 0}, {kPi / 2, kPi / 2, 0}, 180, {0.5f, 1.75f, 3}},
      {"swing to the limit", Kind::Swing, {0, 0, 20}, {0, 0, kPi / 2}, 60, {1, 2, 23}},
      {"swing to the other side", Kind::Swing, {0, 0, 20}, {0, 0, kPi / 2}, 180, {1, 2, -17}},
      {"zero fields keep the start", Kind::Move, {}, {}, 45, {1, 2, 3}},
      {"zero fields keep the start (tangent)", Kind::Tan, {}, {}, 45, {1, 2, 3}},
      {"zero fields keep the start (scale)", Kind::Scale, {}, {}, 45, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one engine whose clock runs on, so without this the second case would start
    // at 1 s and reach its check at 3 s instead of 2 s.
    engine().clock().levelLoadTime = engine().clock().time;  // the level clock from 0
    GameObject* go = GameObject::Create("Obstacle");
    Transform& t = go->transform();
    // Position, scale and angles get the same start, so one expected column serves every kind.
    // They are set before the first frame, in which the behaviour takes its start values.
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({1, 2, 3});
    t.SetLocalEulerAngles({1, 2, 3});
    switch (c.kind) {
      case Kind::Move:
      case Kind::MoveCircular: {
        auto* b = go->AddComponent<TrignometricMovement>();
        b->Distance = c.amplitude;
        b->MovementFrequency = c.frequency;
        b->circular = c.kind == Kind::MoveCircular;
        break;
      }
      case Kind::Tan:
      case Kind::TanCircular: {
        auto* b = go->AddComponent<TrignometricTanMovement>();
        b->Distance = c.amplitude;
        b->MovementFrequency = c.frequency;
        b->circular = c.kind == Kind::TanCircular;
        break;
      }
      case Kind::Scale: {
        auto* b = go->AddComponent<TrignometricScale>();
        b->ScaleLimit = c.amplitude;
        b->ScaleFrequency = c.frequency;
        break;
      }
      case Kind::Swing: {
        auto* b = go->AddComponent<TrignometricRotation>();
        b->AngleLimit = c.amplitude;
        b->RotationFrequency = c.frequency;
        break;
      }
    }
    Frames(c.frames);
    // An assertion, since the expected values are worked out for this time and would mean nothing
    // at another.
    ASSERT_NEAR(Time::timeSinceLevelLoad(), c.frames / 60.0f, 1e-5);
    switch (c.kind) {
      case Kind::Scale:
        ExpectNear(t.localScale(), c.expected);
        break;
      case Kind::Swing:
        ExpectNear(t.localEulerAngles(), c.expected);
        break;
      default:
        ExpectNear(t.localPosition(), c.expected);
        break;
    }
    // Removed at once, so that no earlier obstacle goes on running through the later cases.
    DestroyImmediate(go);
  }
}

// An angle set from outside tells whether the swing writes: one that did would bring z back to
// within 20 degrees of the captured 0. The third case has a limit of 1e-6, which has to count as
// zero as well.
TEST_F(ObstaclePathsTest, ASwingWithAZeroLimitOrFrequencyWritesNothing) {
  struct Case {
    Vec3 limit, frequency;
  } cases[] = {{{0, 0, 20}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 3}}, {{0, 0, 1e-6f}, {0, 0, 3}}};
  for (const auto& c : cases) {
    GameObject* go = GameObject::Create("Pencil");
    auto* swing = go->AddComponent<TrignometricRotation>();
    swing->AngleLimit = c.limit;
    swing->RotationFrequency = c.frequency;
    Frame();  // Start captures (0, 0, 0)
    go->transform().SetLocalEulerAngles({0, 0, 45});
    Frames(10);
    EXPECT_FLOAT_EQ(go->transform().localEulerAngles().z, 45);
    DestroyImmediate(go);
  }
}

TEST_F(ObstaclePathsTest, ADisabledSwingWritesNothingAndJumpsBackToTheClock) {
  GameObject* go = GameObject::Create("Pencil");
  auto* swing = go->AddComponent<TrignometricRotation>();
  swing->AngleLimit = {0, 0, 20};
  swing->RotationFrequency = {0, 0, kPi / 2};
  Frames(30);
  swing->SetEnabled(false);
  go->transform().SetLocalEulerAngles({0, 0, 5});
  Frames(30);
  EXPECT_FLOAT_EQ(go->transform().localEulerAngles().z, 5);
  swing->SetEnabled(true);
  Frame();  // t = 61/60 around the angle captured first (0), not around 5
  // The level clock counted the 30 disabled frames too: 30 + 30 + 1 = 61. That is 91.5 degrees of
  // the sine's phase, so z is about 19.99, just past the peak.
  EXPECT_NEAR(go->transform().localEulerAngles().z, 20 * std::sin(61 / 60.0f * kPi / 2), 1e-4);
}

// At 100 degrees a second 54 frames, or 0.9 s, make a quarter turn. The marks fall at 90, 180 and
// 360 degrees, where the x axis lies along a world axis and the expected vectors are whole
// numbers.
TEST_F(ObstaclePathsTest, RotateTurnsAboutYAtAHundredDegreesASecond) {
  GameObject* go = GameObject::Create("Fan");
  go->transform().SetEulerAngles({0, 0, 0});
  go->AddComponent<Rotate>();
  struct Mark {
    int frames;  // since the last mark
    Vec3 right;  // where the object's x axis points
  } marks[] = {{54, {0, 0, -1}}, {54, {-1, 0, 0}}, {108, {1, 0, 0}}};
  for (const auto& m : marks) {
    Frames(m.frames);
    ExpectNear(go->transform().right(), m.right);
  }
  // 3.6 s in all: one full turn, and the x and z angles are kept.
  GameObject* tilted = GameObject::Create("Tilted");
  tilted->transform().SetEulerAngles({30, 0, 40});
  Vec3 up = tilted->transform().up();
  tilted->AddComponent<Rotate>();
  Frames(216);
  ExpectNear(tilted->transform().up(), up);
}

TEST_F(ObstaclePathsTest, NothingMovesWhileTheTimeScaleIsZero) {
  UsePaths();
  engine().LoadSceneNow("paths");
  // Moves the paths off their start first, so a freeze that put them back there would show too.
  Frames(20);
  auto poses = [] {
    std::vector<Vec3> out;
    for (const char* n : {"Slider", "Swing", "Pulse", "Spin"}) {
      Transform& t = GameObject::Find(n)->transform();
      out.push_back(t.localPosition());
      out.push_back(t.localEulerAngles());
      out.push_back(t.localScale());
      out.push_back(t.right());
    }
    return out;
  };
  auto before = poses();
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(poses(), before);
  Time::SetTimeScale(1);
  Frame();
  // Shows that something in this scene does move, without which the equality above would prove
  // nothing. One changed value among the sixteen is enough.
  EXPECT_NE(poses(), before);
}

// Both runs load the scene and take the poses after 40 frames, so they agree only if loading sets
// the level clock and the captured starts anew.
TEST_F(ObstaclePathsTest, AReloadStartsEveryPathAgain) {
  UsePaths();
  auto run = [&] {
    engine().LoadSceneNow("paths");
    Frames(40);
    std::vector<Vec3> out;
    for (const char* n : {"Slider", "Swing", "Pulse", "Spin"}) {
      Transform& t = GameObject::Find(n)->transform();
      out.push_back(t.localPosition());
      out.push_back(t.localEulerAngles());
      out.push_back(t.localScale());
    }
    return out;
  };
  auto first = run();
  // Lets the first run go on to frame 117, so that time or poses carried over would shift the
  // second run.
  Frames(77);
  auto again = run();
  ASSERT_EQ(first.size(), again.size());
  for (size_t i = 0; i < first.size(); ++i) ExpectNear(again[i], first[i]);
}

}  // namespace
}  // namespace pourly::testing
