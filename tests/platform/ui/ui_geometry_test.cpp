#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "ui_scene.h"

namespace pourly {
namespace {

TEST(UiScreenMapTest, TheReferenceFrameIsLetterboxedAndCentred) {
  struct Case {
    int w, h;
    float scale;
    UiRect frame;  // screen pixels
  };
  const Case cases[] = {
      {1080, 1920, 1, {{0, 0}, {1080, 1920}}},
      {540, 960, 0.5f, {{0, 0}, {540, 960}}},
      // Landscape window: full height, bars left and right.
      {1920, 1080, 0.5625f, {{960 - 303.75f, 0}, {960 + 303.75f, 1080}}},
      // Tall phone: full width, bars above and below.
      {1080, 2400, 1, {{0, 240}, {1080, 2160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    UiScreenMap m = UiScreenMap::For(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    UiRect f = m.frame();
    EXPECT_NEAR(f.min.x, c.frame.min.x, 1e-3);
    EXPECT_NEAR(f.min.y, c.frame.min.y, 1e-3);
    EXPECT_NEAR(f.max.x, c.frame.max.x, 1e-3);
    EXPECT_NEAR(f.max.y, c.frame.max.y, 1e-3);
    Vec2 back = m.ToReference(m.ToScreen({-200, 350}));
    EXPECT_NEAR(back.x, -200, 1e-3);
    EXPECT_NEAR(back.y, 350, 1e-3);
  }
  // Up in the reference frame is up on the screen (smaller y).
  UiScreenMap m = UiScreenMap::For(1080, 1920);
  EXPECT_LT(m.ToScreen({0, 100}).y, m.ToScreen({0, 0}).y);
  EXPECT_TRUE(std::isfinite(UiScreenMap::For(0, 0).scale));
}

class UiRectTest : public testing::UiTest {};

TEST_F(UiRectTest, ElementRectsAreRelativeToTheirCanvasAndScaled) {
  Canvas* canvas = MakeCanvas();
  canvas->transform().SetPosition({5, 5, 0});  // wherever the canvas object sits
  auto* panel = Add<Image>(*canvas, "Panel", {100, 200}, {400, 300});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  auto* child = Add<Image>(*panel, "Child", {100, 0}, {100, 100});

  UiRect p = panel->referenceRect();
  EXPECT_EQ(p.centre(), (Vec2{100, 200}));
  EXPECT_EQ(p.size(), (Vec2{200, 150}));
  UiRect c = child->referenceRect();
  EXPECT_EQ(c.centre(), (Vec2{150, 200}));  // 100 of the panel's pixels, half size
  EXPECT_EQ(c.size(), (Vec2{50, 50}));

  UiRect s = panel->screenRect();
  EXPECT_EQ(s.min, (Vec2{540, 685}));
  EXPECT_EQ(s.max, (Vec2{740, 835}));
}

}  // namespace
}  // namespace pourly
