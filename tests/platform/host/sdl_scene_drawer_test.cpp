/*
 * Draws a fixture scene with SdlSceneDrawer on an offscreen canvas and judges the picture by its
 * pixels. The fixture loads the scene and runs one frame; Draw() then sets the view, draws, and
 * copies the picture into px, w and h. At, Shows, World and Ui read that shared state, so they
 * need a Draw() first, and a change to the scene is seen only after another one. Colours are
 * compared with a tolerance, as edges and blending shift them.
 */
#include "platform/render/sdl_scene_drawer.h"

#include <gtest/gtest.h>

#include "offscreen_canvas.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_element.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

using testing::OffscreenCanvas;
using testing::Pixel;

// The saved pictures are for people to look at; no test here reads them back.
std::filesystem::path Pictures() {
  auto dir = std::filesystem::path(POURLY_BINARY_DIR) / "window_test_pictures";
  std::filesystem::create_directories(dir);
  return dir;
}

// The showcase fixture drawn in a window the size of the default one.
class SceneDrawerTest : public testing::EngineTest {
 protected:
  // The screen size is set before loading and before the first frame, so the camera and the UI
  // work with 540 x 960 from the start.
  SceneDrawerTest() {
    engine().input().screenWidth = 540;
    engine().input().screenHeight = 960;
    engine().LoadObjects(std::filesystem::path(POURLY_FIXTURES_DIR) / "window" / "showcase.json");
    Frame();
  }

  // w and h come from the canvas itself, not from outW and outH, and must match px because At uses
  // w as the row length.
  void Draw(int outW = 540, int outH = 960) {
    view = ScreenView::Fit(outW, outH, 540, 960);
    drawer.Draw(engine(), view);
    px = canvas.Pixels(w, h);
  }
  // Rows lie one after another, so pixel (x, y) is at y * w + x. Fractions are cut off and the
  // range is not checked: p has to lie inside the picture.
  Pixel At(Vec2 p) const { return Pixel::Of(px[size_t(p.y) * w + size_t(p.x)]); }
  // The output pixel of a world point.
  Vec2 World(Vec2 p) const {
    return view.ToOutput(Camera::main()->WorldToScreenPoint(Vec3{p.x, p.y, 0}));
  }
  // Gives the centre of the element in output pixels. The name must belong to an object with a
  // UiElement, as both lookups are used without a check.
  Vec2 Ui(const char* name) const {
    UiRect r = GameObject::Find(name)->GetComponent<UiElement>()->screenRect();
    return view.ToOutput(r.centre());
  }
  // Whether some pixel in the box around p is near the colour.
  bool Shows(Vec2 p, float radius, Pixel colour, int tolerance = 40) const {
    // The box is square, 2 * radius + 1 pixels a side for a whole-number centre. Parts outside the
    // picture are skipped, so a box wholly outside shows nothing.
    for (int y = int(p.y - radius); y <= int(p.y + radius); ++y)
      for (int x = int(p.x - radius); x <= int(p.x + radius); ++x)
        if (x >= 0 && y >= 0 && x < w && y < h && At({float(x), float(y)}).Near(colour, tolerance))
          return true;
    return false;
  }

  // The order of the members matters: the canvas is built first because the drawer takes its
  // renderer, and it goes last, after the drawer.
  OffscreenCanvas canvas{540, 960};
  SdlSceneDrawer drawer{canvas.renderer(), POURLY_ASSETS_DIR};
  ScreenView view;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
};

const Pixel kNavy{43, 58, 85};
const Pixel kWater{63, 169, 245};
const Pixel kGold{255, 201, 60};

TEST_F(SceneDrawerTest, DrawsTheWorldWhereTheCameraSeesIt) {
  Draw();
  canvas.display().SavePng(Pictures() / "showcase.png");
  // The glass (1.4 x 2.1 at (1.2, -3.2)): its eyes and outer walls at the art's anchor points.
  auto glass = [&](float u, float v) {
    return World({1.2f - 0.7f + 1.4f * u, -3.2f + 1.05f - 2.1f * v});
  };
  // u and v run from 0 to 1 from the glass's top left corner, with v going down while world y goes
  // up. The left eye is at x = 1.2 - 0.7 + 0.532 = 1.032 and y = -3.2 + 1.05 - 1.071 = -3.221.
  EXPECT_TRUE(Shows(glass(0.38f, 0.51f), 2, kNavy, 40)) << "left eye";
  EXPECT_TRUE(Shows(glass(0.62f, 0.51f), 2, kNavy, 40)) << "right eye";
  EXPECT_TRUE(Shows(glass(0.095f, 0.09f), 2, kNavy, 30)) << "left wall";
  EXPECT_TRUE(Shows(glass(0.905f, 0.09f), 2, kNavy, 30)) << "right wall";
  EXPECT_TRUE(Shows(World({-1.0f, 2.45f}), 2, {47, 155, 234}, 90)) << "a water drop";
  EXPECT_TRUE(Shows(World({-1.4f, -1.8f}), 3, kNavy, 20)) << "the drawn line";
  EXPECT_TRUE(Shows(World({1.1f, 1.9f}), 2, {217, 160, 102}, 40)) << "the turned plank";
  EXPECT_FALSE(Shows(World({1.1f, 2.3f}), 2, {217, 160, 102}, 40)) << "above the plank";
  EXPECT_FALSE(Shows(World({2.4f, 1.0f}), 4, kNavy, 20)) << "open sky";
}

TEST_F(SceneDrawerTest, DropsMergeIntoOneSurfaceWithADarkerRimInTheirLiquidsColours) {
  Draw();
  canvas.display().SavePng(Pictures() / "liquids.png");
  auto brightness = [](Pixel p) { return p.r + p.g + p.b; };
  struct Case {
    const char* what;
    Vec2 centre;
    Pixel fill;
    int tolerance;
  };
  // Colours as sprites/liquids.json gives them; lava and gas sit behind the glass's pale pane.
  for (const Case& c : {Case{"water", {-1.0f, 2.45f}, {47, 155, 234}, 40},
                        Case{"lava", {0.9f, -2.5f}, {255, 107, 44}, 100},
                        Case{"gas", {1.5f, -2.6f}, {184, 172, 214}, 60}}) {
    SCOPED_TRACE(c.what);
    const Vec2 centre = World(c.centre);
    const Pixel middle = At(centre);
    EXPECT_TRUE(middle.Near(c.fill, c.tolerance)) << middle.r << " " << middle.g << " " << middle.b;
    // Walks 13 pixels to the right of the centre and keeps the lowest sum of the three channels. A
    // drop of one flat colour would stay near the middle's value and miss the required drop of 60.
    int darkest = brightness(middle);
    for (int dx = 1; dx < 14; ++dx)
      darkest = std::min(darkest, brightness(At(centre + Vec2{float(dx), 0})));
    EXPECT_LT(darkest, brightness(middle) - 60) << "a darker rim around the drop";
    EXPECT_FALSE(At(centre + Vec2{16, 0}).Near(c.fill, c.tolerance)) << "and nothing beyond it";
  }
  // Between two drops of the falling stream: one body, not two beads.
  const Pixel between = At(World({-0.96f, 2.325f}));
  // If each drop were drawn by itself with its own rim, the rim or the sky would show at this
  // point.
  EXPECT_TRUE(between.Near({47, 155, 234}, 60))
      << between.r << " " << between.g << " " << between.b;
  // Each liquid is one geometry call however many tile runs its drops cover.
  EXPECT_EQ(drawer.liquidDrawCalls(), drawer.liquidCount());
}

TEST_F(SceneDrawerTest, DrawsTheUiWhereItsCanvasPutsIt) {
  Draw();
  // Shapes and letters fill only part of their rectangles, so a box is searched for their colour.
  // The slider's flat areas can be read at single pixels.
  EXPECT_TRUE(Shows(Ui("Pencil"), 20, kGold, 50)) << "the pencil";
  Vec2 slider = Ui("PenCapacity");
  // 70% full: blue on the left part, the cream track on the right.
  EXPECT_TRUE(At(slider - Vec2{100, 0}).Near(kWater, 60));
  EXPECT_TRUE(At(slider + Vec2{120, 0}).Near({255, 253, 247}, 30));
  EXPECT_TRUE(Shows(Ui("Percent"), 25, kNavy, 30)) << "the 70% label";
  EXPECT_TRUE(Shows(Ui("Label"), 30, {255, 255, 255}, 10)) << "white button label";
}

TEST_F(SceneDrawerTest, ButtonsLookPressedAndSwitchedOff) {
  Draw();
  Vec2 reload = Ui("Reload"), hint = Ui("Hint");
  // The same spot, 25 pixels below the centre, is read again after the press, so that only the
  // button's state differs.
  Pixel reloadUp = At(reload + Vec2{0, 25});
  Pixel hintOff = At(hint + Vec2{0, 25});
  // The hint button is not interactable: greyer than the purple of its art.
  EXPECT_LT(std::abs(hintOff.r - hintOff.b), 60)
      << hintOff.r << " " << hintOff.g << " " << hintOff.b;
  // Holding the pointer on the reload button darkens it.
  Press(reload * (540.0f / view.viewport.width));
  // Ui() gives output pixels, while the press is given on the 540-wide screen, hence the scaling:
  // in a view 1080 wide the position would be halved.
  engine().Frame(1.0 / 60);  // drawn with this frame's input, as the window does
  Draw();
  Pixel reloadDown = At(reload + Vec2{0, 25});
  EXPECT_LT(reloadDown.r + reloadDown.g + reloadDown.b, reloadUp.r + reloadUp.g + reloadUp.b - 30);
  canvas.display().SavePng(Pictures() / "showcase_pressed.png");
}

TEST_F(SceneDrawerTest, TheNameFieldShowsItsPlaceholderThenTheTextAndFocus) {
  Draw();
  Vec2 field = Ui("Name");
  UiRect r = GameObject::Find("Name")->GetComponent<UiElement>()->screenRect();
  Vec2 min = view.ToOutput(r.min), max = view.ToOutput(r.max);
  // Counts matching pixels in the left half of the field. Staying 8 pixels away from the edges
  // keeps the border out of the count.
  auto textPixels = [&](Pixel colour) {
    int n = 0;
    for (int y = int(min.y) + 8; y < int(max.y) - 8; ++y)
      for (int x = int(min.x) + 8; x < int(field.x); ++x)
        n += At({float(x), float(y)}).Near(colour, 60);
    return n;
  };
  int placeholder = textPixels({150, 150, 150});  // half-transparent grey on white
  EXPECT_GT(placeholder, 50);
  auto* input = GameObject::Find("Name")->GetComponent<InputField>();
  // No frame runs between these changes and Draw(), so the drawer has to take the text and the
  // focus from their present state.
  input->text = "Ana";
  EventSystem::SetSelectedGameObject(&input->gameObject());
  Draw();
  EXPECT_GT(textPixels({50, 50, 50}), 50) << "the typed name, dark";
  // Two pixels in from the left edge, at half height, lies on the border itself.
  EXPECT_TRUE(At({min.x + 2, field.y}).Near({63, 169, 245}, 60)) << "a blue border while typing";
  EventSystem::SetSelectedGameObject(nullptr);
  Draw();
  EXPECT_TRUE(At({min.x + 2, field.y}).Near({43, 58, 85}, 40)) << "navy again";
}

TEST_F(SceneDrawerTest, AWideWindowGetsBarsAndTheSamePicture) {
  SDL_SetWindowSize(canvas.display().window(), 1000, 960);
  int ow = 0, oh = 0;
  canvas.display().OutputSize(ow, oh);
  // Checked before drawing, because the view below is fitted to this width.
  ASSERT_EQ(ow, 1000);
  Draw(1000, 960);
  canvas.display().SavePng(Pictures() / "showcase_wide.png");
  // The picture keeps its 540 pixels of width, which leaves (1000 - 540) / 2 = 230 on each side.
  // So x = 100 is in the left bar and 900 in the right one, which starts at 770.
  EXPECT_TRUE(At({100, 480}).Near({27, 36, 54}, 6)) << "bar";
  EXPECT_TRUE(At({900, 480}).Near({27, 36, 54}, 6)) << "bar";
  EXPECT_TRUE(Shows(World({1.2f, -3.2f}), 60, kNavy)) << "glass inside the screen";
}

TEST_F(SceneDrawerTest, TheFrameTimeOverlaySitsTopLeftOnADarkBox) {
  Draw();
  drawer.DrawOverlay({"frame 4.0 ms (update 2.0, render 2.0)", "physics 1.0 ms", "particles 540"},
                     view);
  // Draw() made its copy before the overlay was added, so the pixels have to be read again.
  px = canvas.Pixels(w, h);
  canvas.display().SavePng(Pictures() / "overlay.png");
  // The sum of three channels goes up to 765; below 300 is darker than the scene behind the box.
  auto dark = [&](Vec2 p) { return At(p).r + At(p).g + At(p).b < 300; };
  EXPECT_TRUE(dark({14, 14}));
  int light = 0;
  for (int y = 12; y < 70; ++y)
    for (int x = 12; x < 200; ++x) light += At({float(x), float(y)}).Near({235, 245, 255}, 40);
  EXPECT_GT(light, 100) << "the text of the three lines";
  // Same row as the first dark check but farther right, so a box as wide as the window would fail.
  EXPECT_FALSE(dark({400, 14})) << "the box ends after the longest line";
}

TEST_F(SceneDrawerTest, TheVolumeBarLightsOneSegmentPerLevel) {
  const Pixel lit{120, 205, 255};
  // Lit runs along a row just above the segments' common bottom edge, right of the speaker.
  auto litSegments = [&](int level, float opacity) {
    Draw();
    drawer.DrawVolumeBar(level, 15, opacity, view);
    px = canvas.Pixels(w, h);
    int runs = 0;
    bool inRun = false;
    for (int x = 180; x < 360; ++x) {
      bool on = At({float(x), 57}).Near(lit, 30);
      // Counts the starts of lit runs: off, on, on, off, on gives 2. It equals the number of
      // segments only because there is an unlit gap between neighbours.
      runs += on && !inRun;
      inRun = on;
    }
    return runs;
  };
  EXPECT_EQ(litSegments(0, 1), 0);
  EXPECT_EQ(litSegments(7, 1), 7);
  EXPECT_EQ(litSegments(15, 1), 15);
  canvas.display().SavePng(Pictures() / "volume_bar.png");
  EXPECT_EQ(litSegments(20, 1), 15) << "held to the maximum";
  Draw();
  // A copy, because litSegments overwrites px.
  const auto plain = px;
  // Draws the scene again before the invisible bar. With no frame in between, the scene itself is
  // unchanged, so the two pictures can be compared exactly.
  litSegments(15, 0);
  EXPECT_EQ(px, plain) << "faded out, nothing is drawn";
}

TEST_F(SceneDrawerTest, SpritesAreNotRasterisedAgainFrameAfterFrame) {
  Draw();
  // Counted after the first Draw(), which may have to fill the caches. Twenty more frames of the
  // same scene at the same size must then add nothing.
  int first = drawer.sprites().rasterisations();
  int texts = drawer.texts().renders();
  for (int i = 0; i < 20; ++i) {
    Frame();
    Draw();
  }
  EXPECT_EQ(drawer.sprites().rasterisations(), first);
  EXPECT_EQ(drawer.texts().renders(), texts);
}

}  // namespace
}  // namespace pourly
