/*
 * Checks how a camera maps screen pixels to world points and back, and which camera counts as the
 * main one. Pixels count down from the top-left corner while world y runs up, and orthographicSize
 * is half the visible height unless the screen is narrower than 9:16. The mapping tests put a
 * screen size into the engine's input, then convert through a camera built by the fixture.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

class CameraTest : public testing::EngineTest {
 protected:
  // The default tag is the one main() looks for; passing another gives a camera it must not pick.
  Camera* MakeCamera(Vec3 at, float size, std::string tag = "MainCamera") {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(std::move(tag));
    go->transform().SetPosition(at);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    return cam;
  }
  void Screen(int w, int h) {
    // Conversions follow the current input size, so one camera can serve several screens in turn.
    engine().input().screenWidth = w;
    engine().input().screenHeight = h;
  }
};

// One tolerance serves both world units and pixels.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

TEST_F(CameraTest, ScreenCornersAndCentreMapToTheVisibleWorld) {
  // At 1080x2400 the half-width stays 2.8125, so the half-height grows from 5 to 2.8125 * 2400 /
  // 1080 = 6.25.
  struct Case {
    int w, h;
    Vec2 screen, world;
  };
  // Camera at (1, 2), half-height 5: a portrait screen sees 5 * 9/16 to each side.
  const Case cases[] = {
      {1080, 1920, {0, 0}, {1 - 2.8125f, 7}},
      {1080, 1920, {1080, 1920}, {1 + 2.8125f, -3}},
      {1080, 1920, {540, 960}, {1, 2}},
      {1080, 1920, {1080, 0}, {1 + 2.8125f, 7}},
      // Landscape: wider than tall, same height.
      {1920, 1080, {0, 1080}, {1 - 5 * 16 / 9.0f, -3}},
      {1920, 1080, {960, 540}, {1, 2}},
      // Narrower than 9:16 (a tall phone): the field's full width, and more height.
      {1080, 2400, {0, 0}, {1 - 2.8125f, 2 + 6.25f}},
      {1080, 2400, {1080, 2400}, {1 + 2.8125f, 2 - 6.25f}},
  };
  Camera* cam = MakeCamera({1, 2, -10}, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                 std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
    Screen(c.w, c.h);
    Vec3 world = cam->ScreenToWorldPoint(Vec3{c.screen.x, c.screen.y, 7});
    ExpectNear(world.xy(), c.world);
    EXPECT_EQ(world.z, 0);  // depth 0, whatever z came in
    ExpectNear(cam->WorldToScreenPoint(world), c.screen);
  }
}

TEST_F(CameraTest, RoundTripsFollowTheCameraAndItsSize) {
  Camera* cam = MakeCamera({-3, 4, -10}, 2.5f);
  Screen(720, 1280);
  for (Vec2 world : {Vec2{-3, 4}, Vec2{-4.2f, 5.9f}, Vec2{-1.7f, 2.1f}}) {
    Vec2 screen = cam->WorldToScreenPoint(Vec3{world});
    ExpectNear(cam->ScreenToWorldPoint(Vec3{screen}).xy(), world);
  }
  // Moving the camera right moves what the same pixel shows right.
  Vec2 before = cam->ScreenToWorldPoint(Vec3{100, 100}).xy();
  cam->transform().SetPosition({-1, 4, -10});
  ExpectNear(cam->ScreenToWorldPoint(Vec3{100, 100}).xy(), before + Vec2{2, 0});
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnActiveMainCameraObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Each camera made before the right one fails in a single way: its tag, its inactive object or
  // its disabled component.
  Camera* other = MakeCamera({}, 5, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* off = MakeCamera({}, 5);
  off->gameObject().SetActive(false);
  Camera* disabled = MakeCamera({}, 5);
  disabled->SetEnabled(false);
  Camera* main = MakeCamera({}, 5);
  EXPECT_EQ(Camera::main(), main);
  EXPECT_NE(Camera::main(), other);
}

TEST_F(CameraTest, AZeroSizeOrScreenDoesNotDivideByZero) {
  // Only a finite result is asked for, not a particular point.
  Vec2 p = Camera::WorldToScreen({3, 3}, {0, 0}, 0, 0, 0);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  Vec2 q = Camera::ScreenToWorld({3, 3}, {0, 0}, 5, 0, 0);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

}  // namespace
}  // namespace pourly
