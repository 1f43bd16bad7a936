#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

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

TEST(UiScreenMapTest, ElementsNearAnEdgeMoveOutWithItByTheSlack) {
  // Landscape: 0.5625 screen pixels a reference pixel, 3413.3 reference pixels across.
  UiScreenMap wide = UiScreenMap::For(1920, 1080);
  EXPECT_NEAR(wide.slack.x, (1920 / 0.5625f - 1080) / 2, 1e-2);
  EXPECT_EQ(wide.slack.y, 0);
  UiScreenMap tall = UiScreenMap::For(1080, 2400);  // 240 more pixels above and below
  EXPECT_EQ(tall.slack.x, 0);
  EXPECT_NEAR(tall.slack.y, 240, 1e-3);
  EXPECT_EQ(UiScreenMap::For(1080, 1920).slack, (Vec2{0, 0}));

  struct Case {
    Vec2 at;
    Vec2 shift;  // in units of the tall screen's slack.y and the wide screen's slack.x
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{-440, 860}, {-1, 1}},
      {{455, 875}, {1, 1}},
      {{0, -560}, {0, -1}},
      {{UiScreenMap::kEdgeX - 1, UiScreenMap::kEdgeY - 1}, {0, 0}},
      {{UiScreenMap::kEdgeX, UiScreenMap::kEdgeY}, {1, 1}},
      {{-UiScreenMap::kEdgeX, -UiScreenMap::kEdgeY}, {-1, -1}},
      {{-330, 100}, {-1, 0}},
      {{-300, 765}, {0, 1}},  // the pen's icon stays with its bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    EXPECT_NEAR(wide.AnchorShift(c.at).x, c.shift.x * wide.slack.x, 1e-3);
    EXPECT_EQ(wide.AnchorShift(c.at).y, 0);
    EXPECT_EQ(tall.AnchorShift(c.at).x, 0);
    EXPECT_NEAR(tall.AnchorShift(c.at).y, c.shift.y * tall.slack.y, 1e-3);
  }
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

TEST_F(UiRectTest, OnAWideScreenCornerGroupsKeepToTheCornersAndShadesCoverEverything) {
  engine().input().screenWidth = 1920;
  engine().input().screenHeight = 1080;
  const float k = 0.5625f, slack = (1920 / k - 1080) / 2;
  Canvas* canvas = MakeCanvas();
  auto* bar = Add<Image>(*canvas, "Bar", {-440, 860}, {120, 120});
  auto* icon =
      Add<Image>(*bar, "Icon", {0, -100}, {50, 50});  // follows its group, not its own place
  auto* panel = Add<Image>(*canvas, "Panel", {0, 0}, {600, 600});
  auto* shade = Add<Image>(*canvas, "Shade", {0, 0}, {1080, 1920});

  // The corner group grows into the margin about the screen's corner: 100 reference pixels in
  // from each edge become 100 times the side scale.
  const float grow = UiScreenMap::kMaxSideScale;
  EXPECT_NEAR(bar->screenRect().centre().x, 960 + (-540 - slack + 100 * grow) * k, 1e-2);
  EXPECT_NEAR(bar->screenRect().centre().y, 540 - (960 - 100 * grow) * k, 1e-2);
  EXPECT_NEAR(bar->screenRect().size().x, 120 * grow * k, 1e-2);
  EXPECT_NEAR(icon->screenRect().centre().x, bar->screenRect().centre().x, 1e-2);
  EXPECT_NEAR(panel->screenRect().centre().x, 960, 1e-2);
  UiRect s = shade->screenRect();
  EXPECT_NEAR(s.min.x, 0, 1e-2);
  EXPECT_NEAR(s.max.x, 1920, 1e-2);
  EXPECT_NEAR(s.min.y, 0, 1e-2);
  EXPECT_NEAR(s.max.y, 1080, 1e-2);

  // A canvas whose labels follow world objects stays as placed.
  canvas->anchorToEdges = false;
  EXPECT_NEAR(bar->screenRect().centre().x, 960 - 440 * k, 1e-2);
}

// A panel's ribbon, title and close button are placed beside it under the canvas; near the
// edge they must not leave it for the screen's edge, on a tall or a wide screen.
TEST_F(UiRectTest, PartsLaidOnAPanelStayWithIt) {
  Canvas* canvas = MakeCanvas();
  auto* board = Add<Image>(*canvas, "Board", {0, -60}, {800, 1500});
  auto* ribbon = Add<Image>(*canvas, "Ribbon", {0, 700}, {560, 163});
  auto* close = Add<Image>(*canvas, "Close", {350, 720}, {110, 110});
  auto* corner = Add<Image>(*canvas, "Corner", {455, 875}, {120, 120});  // on no panel
  Add<Image>(*canvas, "Shade", {0, 0}, {1080, 1920});                    // no panel of its own
  for (auto [w, h] : {std::pair{1080, 2400}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine().input().screenWidth = w;
    engine().input().screenHeight = h;
    const UiScreenMap map = UiScreenMap::Current();
    // The board may grow (on the wide screen); its parts keep their places on it at its scale.
    const UiRect b = board->screenRect();
    const float scale = b.size().y / 1500;
    for (const Image* part : {ribbon, close}) {
      const Vec2 offset = part->referenceRect().centre() - Vec2{0, -60};
      EXPECT_NEAR(part->screenRect().centre().x - b.centre().x, offset.x * scale, 1e-2)
          << part->gameObject().name();
      EXPECT_NEAR(part->screenRect().centre().y - b.centre().y, -offset.y * scale, 1e-2)
          << part->gameObject().name();
      EXPECT_NEAR(part->screenRect().size().x, part->referenceRect().size().x * scale, 1e-2);
    }
    const Vec2 cornerShift = corner->screenRect().centre() - map.ToScreen(Vec2{455, 875});
    EXPECT_GT(std::fabs(cornerShift.x) + std::fabs(cornerShift.y), 10)
        << "a lone corner button keeps to the edge";
  }
  // Switched off, the board holds nothing: the ribbon keeps to the edge again.
  engine().input().screenWidth = 1080;
  engine().input().screenHeight = 2400;
  board->gameObject().SetActive(false);
  EXPECT_NEAR(ribbon->screenRect().centre().y,
              UiScreenMap::Current().ToScreen(Vec2{0, 700}).y - 240, 1e-2);
}

}  // namespace
}  // namespace pourly
