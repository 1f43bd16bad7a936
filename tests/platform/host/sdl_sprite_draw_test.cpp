/*
 * Draws sprites into a 400x400 offscreen canvas and checks the pixels read back, then checks what
 * is parsed from an SVG's root tag. A drawing goes clear, DrawSprite, flush, read back, so px, w
 * and h describe the latest one. The sprite cache lasts for the whole test, which lets
 * rasterisations be counted over many drawings.
 */
#include "platform/render/internal/sdl_sprite_draw.h"

#include <gtest/gtest.h>

#include "offscreen_canvas.h"

namespace pourly {
namespace {

using testing::OffscreenCanvas;
using testing::Pixel;

class SpriteDrawTest : public ::testing::Test {
 protected:
  // Declared first because the cache and the batch are built from its renderer and must be
  // destroyed before it.
  OffscreenCanvas canvas{400, 400};
  SdlSpriteCache cache{canvas.renderer(), std::filesystem::path(POURLY_ASSETS_DIR) / "sprites"};
  SdlBatch batch{canvas.renderer()};
  std::vector<uint32_t> px;
  int w = 0, h = 0;

  void Draw(const std::string& sprite, ScreenQuad quad, float fill = 1) {
    canvas.Clear(0, 0, 0);
    ASSERT_TRUE(DrawSprite(batch, cache, sprite, quad, Rgba8{}, fill));
    // Quads still waiting in the batch would be missing from the picture read next.
    batch.Flush();
    px = canvas.Pixels(w, h);
  }
  Pixel At(int x, int y) const { return Pixel::Of(px[size_t(y) * w + x]); }
  bool Black(int x, int y) const { return At(x, y).Near({0, 0, 0}, 6); }
};

TEST_F(SpriteDrawTest, AStretchedPanelKeepsItsCornersRound) {
  // panel.svg is 400x500 with corners 48 in; shown 380x100 the corners are
  // scaled by the smaller factor (0.2), about 10 pixels, on both axes.
  Draw("panel", ScreenQuad::Rect({10, 150}, {390, 250}));
  EXPECT_TRUE(Black(10, 150));    // the very corner is outside the rounding
  EXPECT_FALSE(Black(40, 153));   // plain stretching would still be round here
  EXPECT_FALSE(Black(200, 200));  // the middle is filled
  // The arc's centre is near (380, 240) with radius 48 * 0.2 = 9.6: this point is about 8 pixels
  // from it, (389, 249) about 13.
  EXPECT_FALSE(Black(385, 246));
  EXPECT_TRUE(Black(389, 249));
}

TEST_F(SpriteDrawTest, FillAmountCutsFromTheLeft) {
  Draw("panel", ScreenQuad::Rect({0, 0}, {400, 400}), 0.25f);
  // 0.25 of 400 puts the cut at x = 100; the checks keep 5 pixels clear of it on both sides.
  EXPECT_FALSE(Black(50, 200));
  EXPECT_FALSE(Black(95, 200));
  EXPECT_TRUE(Black(105, 200));
  EXPECT_TRUE(Black(300, 200));
}

TEST_F(SpriteDrawTest, SpritesAreRasterisedOncePerSizeNotPerFrame) {
  for (int i = 0; i < 30; ++i) Draw("star_on", ScreenQuad::Rect({100, 100}, {164, 164}));
  EXPECT_EQ(cache.rasterisations(), 1);
  // Growing by 1% a frame: a few exact sizes, then size steps about 9% apart.
  auto grow = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      float s = 64 * std::pow(1.01f, float(i));
      Draw("star_on", ScreenQuad::Rect({100, 100}, {100 + s, 100 + s}));
    }
  };
  grow(0, 40);
  int after40 = cache.rasterisations();
  EXPECT_LE(after40, 16);
  grow(40, 60);
  // These 20 frames grow the star by 1.01^19, about 1.21 times, which crosses two or three steps
  // of 9%.
  EXPECT_LE(cache.rasterisations() - after40, 3);
}

TEST_F(SpriteDrawTest, AMissingSpriteIsReportedAndDrawsNothing) {
  canvas.Clear(0, 0, 0);
  EXPECT_FALSE(
      DrawSprite(batch, cache, "no_such_sprite", ScreenQuad::Rect({0, 0}, {100, 100}), Rgba8{}));
  // Flushed all the same, so a quad queued despite the failure would show up.
  batch.Flush();
  px = canvas.Pixels(w, h);
  EXPECT_TRUE(Black(50, 50));
}

TEST(SvgSizeTest, ReadsTheViewBoxOrTheSize) {
  EXPECT_EQ(SvgNativeSize(R"(<svg xmlns="x" viewBox="0 0 256 64" width="256" height="64">)"),
            Vec2(256, 64));
  EXPECT_EQ(SvgNativeSize(R"(<svg width="30" height="20">)"), Vec2(30, 20));
  EXPECT_EQ(SvgNativeSize("<html></html>"), Vec2());
}

TEST(SvgSizeTest, AStretchableSpriteNamesItsCorners) {
  // The order is left, top, right, bottom, and commas and spaces both separate the numbers.
  const auto slices = SvgSlices(R"(<svg width="360" data-slices="44 40,44 0" height="120">)");
  ASSERT_TRUE(slices);
  EXPECT_EQ(slices->left, 44);
  EXPECT_EQ(slices->top, 40);
  EXPECT_EQ(slices->right, 44);
  EXPECT_EQ(slices->bottom, 0);
  EXPECT_FALSE(SvgSlices(R"(<svg width="30" height="20">)"));
  EXPECT_FALSE(SvgSlices(R"(<svg width="30"><g data-slices="1 2 3 4"/></svg>)"))
      << "only the root element's";
  EXPECT_FALSE(SvgSlices(R"(<svg data-slices="1 2 3">)")) << "four numbers or none";
  // The art's stretchable sprites carry theirs (assets/sprites/README.md).
  SdlSpriteCache cache(nullptr, std::filesystem::path(POURLY_ASSETS_DIR) / "sprites");
  for (const char* name :
       {"button_wide", "level_button", "panel", "panel_header", "obstacle_block"})
    EXPECT_TRUE(cache.Slices(name)) << name;
  EXPECT_FALSE(cache.Slices("star_on"));
}

}  // namespace
}  // namespace pourly
