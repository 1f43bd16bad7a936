// The layout on a phone held either way: a level's bar, a note that points at it, and a panel
// over its shade, on 844 x 390 and 390 x 844 CSS pixels at 3 device pixels each.
#include "platform/ui/internal/ui_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "ui_scene.h"

namespace pourly {
namespace {

constexpr float kCss = 3;  // screen pixels a CSS pixel

class UiLayoutTest : public testing::UiTest {
 protected:
  UiLayoutTest() {
    Canvas* hud = MakeCanvas(0, "Hud");
    home = AddButton(*hud, "Home", {-455, 875}, {120, 120}, Counter());
    reload = AddButton(*hud, "Reload", {-320, 875}, {120, 120}, Counter());
    hint = AddButton(*hud, "Hint", {455, 875}, {120, 120}, Counter());
    Canvas* pauseCanvas = MakeCanvas(0, "PauseButton");
    pause = AddButton(*pauseCanvas, "Pause", {320, 875}, {120, 120}, Counter());
    pen = Add<Slider>(*hud, "PenCapacity", {-10, 765}, {440, 34});
    Canvas* notes = MakeCanvas(2, "InkNote");
    note = Add<Image>(*notes, "Note", {0, 560}, {760, 96});

    Canvas* modal = MakeCanvas(40, "Pause");
    panel = GameObject::Create("Panel");
    panel->transform().SetParent(&modal->transform(), false);
    Add<Image>(panel->transform(), "Shade", {0, 0}, {1080, 1920});
    board = Add<Image>(panel->transform(), "Board", {0, -20}, {640, 900});
    ribbon = Add<Image>(panel->transform(), "Ribbon", {0, 420}, {560, 163});
    resume = AddButton(panel->transform(), "Resume", {0, 240}, {440, 112}, Counter());
  }
  void Screen(int w, int h) {
    engine().input().screenWidth = w;
    engine().input().screenHeight = h;
  }
  GameObject* panel;
  Button *home, *reload, *hint, *pause, *resume;
  Slider* pen;
  Image *note, *board, *ribbon;
};

TEST_F(UiLayoutTest, ALandscapePhoneDrawsTheCornerButtonsInTheMarginsAtAFingertipsSize) {
  panel->SetActive(false);
  Screen(844 * 3, 390 * 3);
  const UiScreenMap map = UiScreenMap::Current();
  const UiRect field = map.frame();
  for (const Button* b : {home, reload, hint, pause}) {
    SCOPED_TRACE(b->gameObject().name());
    const UiRect r = b->screenRect();
    EXPECT_GE(std::min(r.size().x, r.size().y) / kCss, 44) << "drawn at a fingertip's size";
    EXPECT_GE(r.min.x, 0);
    EXPECT_LE(r.max.x, map.screenWidth);
    EXPECT_GE(r.min.y, 0);
    const bool left = b->referenceRect().centre().x < 0;
    EXPECT_TRUE(left ? r.max.x <= field.min.x : r.min.x >= field.max.x) << "in its side margin";
    // What is drawn takes the press: the middle of the grown button hits it.
    EXPECT_EQ(UiSystem::HitTest(r.centre()), b);
  }
  // The buttons of a corner keep their order and do not overlap.
  EXPECT_LT(home->screenRect().max.x, reload->screenRect().min.x);
  EXPECT_LT(pause->screenRect().max.x, hint->screenRect().min.x);
}

TEST_F(UiLayoutTest, APanelOverItsShadeGrowsAsFarAsTheScreensHeightLetsIt) {
  Screen(844 * 3, 390 * 3);
  const UiScreenMap map = UiScreenMap::Current();
  // Its shade makes the panel's canvas modal: it grows by what its own content allows.
  const UiRect b = board->screenRect(), r = ribbon->screenRect(), button = resume->screenRect();
  const float grow = b.size().y / (900 * map.scale);
  EXPECT_NEAR(grow, 960 / (420 + 163 / 2.0f), 1e-3) << "the ribbon's top reaches the screen's";
  EXPECT_NEAR(r.min.y, 0, 0.5);
  EXPECT_NEAR(b.centre().x, map.screenWidth / 2.0f, 1e-2);
  EXPECT_NEAR(b.centre().y, map.ToScreen(Vec2{0, -20 * grow}).y, 1e-2);
  EXPECT_NEAR(button.centre().y, map.ToScreen(Vec2{0, 240 * grow}).y, 1e-2) << "parts keep place";
  EXPECT_NEAR(button.size().y, 112 * grow * map.scale, 1e-2);
  EXPECT_EQ(UiSystem::HitTest(button.centre()), resume);

  // The bar and the note that points at it are on two canvases, neither modal: they grow by one
  // factor, as far as the bar's top allows, so the note still sits where it pointed.
  const UiRect bar = pen->screenRect(), inkNote = note->screenRect();
  const float hudGrow = bar.size().x / (440 * map.scale);
  EXPECT_NEAR(hudGrow, 960 / (765 + 17.0f), 1e-3);
  EXPECT_NEAR(inkNote.size().x, 760 * hudGrow * map.scale, 1e-2);
  EXPECT_NEAR(inkNote.centre().y - bar.centre().y, (765 - 560) * hudGrow * map.scale, 1e-2);
}

TEST_F(UiLayoutTest, UprightAndTurnedBackEverythingIsWhereTheSceneSaysAsBefore) {
  for (auto [w, h] : {std::pair{390 * 3, 844 * 3}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen(844 * 3, 390 * 3);
    (void)home->screenRect();  // turned first: nothing is kept from it
    Screen(w, h);
    const UiScreenMap map = UiScreenMap::Current();
    const UiLayout layout(map);
    for (const UiElement* e : UiSystem::DrawOrder()) {
      SCOPED_TRACE(e->gameObject().name());
      const UiLayout::Placed p = layout.Place(*e);
      EXPECT_FLOAT_EQ(p.scale, map.scale);
      if (e->referenceRect().size().x >= 1080) continue;  // the shade covers the screen
      const UiRect r = e->referenceRect();
      const Vec2 shift = map.AnchorShift(r.centre());
      const UiRect expected = map.ToScreen(UiRect{r.min + shift, r.max + shift});
      EXPECT_NEAR(p.rect.min.x, expected.min.x, 1e-2);
      EXPECT_NEAR(p.rect.min.y, expected.min.y, 1e-2);
    }
  }
}

// A board too tall to grow much sideways (a score list): its close button, and the cross drawn
// on it, still reach a fingertip's size there, kept on the screen; upright nothing changes.
TEST_F(UiLayoutTest, SidewaysAControlStillSmallerThanAFingertipGrowsToIt) {
  panel->SetActive(false);
  UiSystem::Get().SetMinimumTarget(44 * kCss);
  Canvas* list = MakeCanvas(35, "Leaderboard");
  Add<Image>(*list, "Shade", {0, 0}, {1080, 1920});
  Add<Image>(*list, "Board", {0, -60}, {800, 1500});
  Button* close = AddButton(*list, "Close", {350, 720}, {110, 110}, Counter());
  auto* cross = Add<Image>(*close, "Cross", {0, 0}, {60, 60});
  Screen(844 * 3, 390 * 3);
  const UiRect r = close->screenRect(), x = cross->screenRect();
  EXPECT_NEAR(std::min(r.size().x, r.size().y), 44 * kCss, 1e-2);
  EXPECT_NEAR(x.size().x / r.size().x, 60 / 110.0f, 1e-4) << "what is drawn on it grows with it";
  EXPECT_NEAR(x.centre().x, r.centre().x, 1e-2);
  EXPECT_GE(r.min.y, 0) << "kept on the screen";
  const UiElement* hit = UiSystem::HitTest(r.centre());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject().GetComponentInParent<Button>(), close);
  Screen(390 * 3, 844 * 3);
  EXPECT_NEAR(close->screenRect().size().x, 110 * UiScreenMap::Current().scale, 1e-2);
}

}  // namespace
}  // namespace pourly
