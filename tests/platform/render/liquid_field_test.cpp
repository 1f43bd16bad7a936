/*
 * Checks a grid of cells into which round drops are splatted and which is then shaded into pixels.
 * A test sizes the grid with Reset, splats drops, and reads the outcome as density by cell, as
 * colours through Shaded, or as the rectangles that Runs returns. Shading covers just the touched
 * rectangle, so Shaded maps its pixels back to whole-grid coordinates. Rows count downwards, so a
 * smaller y is higher up.
 */
#include "platform/render/liquid_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace pourly {
namespace {

// The two colours differ by 20 + 60 + 70 = 150 over the channels, enough for Rim to tell which one
// a blended pixel is nearer.
const LiquidLook kLook{{40, 150, 230, 255}, {20, 90, 160, 255}};

// The field shaded, read by cell of the whole grid (see-through outside the touched part).
class Shaded {
 public:
  // Shades once but keeps a reference: the field must outlive this object and not change
  // meanwhile, since At reads the touched rectangle anew while the pixels stay as they were.
  explicit Shaded(const LiquidField& f) : field_(f) { f.Shade(kLook, f.touched(), px_); }
  uint32_t At(int x, int y) const {
    const CellRect& r = field_.touched();
    if (x < r.x0 || y < r.y0 || x >= r.x1 || y >= r.y1) return 0;
    // Rows are packed to the touched width: with x0 = 10 and a width of 20, cell (12, y0 + 1) is
    // pixel 1 * 20 + 2 = 22.
    return px_[size_t(y - r.y0) * r.width() + (x - r.x0)];
  }
  int Alpha(int x, int y) const { return int(At(x, y) >> 24); }
  // Ignores alpha, so a see-through pixel can match too.
  bool Is(int x, int y, Rgba8 c) const { return (At(x, y) & 0xffffff) == (Argb(c) & 0xffffff); }
  // Opaque and nearer the rim's colour than the fill's.
  bool Rim(int x, int y) const {
    const uint32_t p = At(x, y);
    auto dist = [p](Rgba8 c) {
      return std::abs(int(p >> 16 & 255) - c.r) + std::abs(int(p >> 8 & 255) - c.g) +
             std::abs(int(p & 255) - c.b);
    };
    return Alpha(x, y) == 255 && dist(kLook.edge) < dist(kLook.fill);
  }

 private:
  const LiquidField& field_;
  std::vector<uint32_t> px_;
};

// A pool of drops packed as they settle: touching, two radii apart, 10 by 6 from (20, 20).
LiquidField Pool() {
  // Centres run from 20 to 92 across and 20 to 60 down; with radius 4 the drops span 16 to 96 by
  // 16 to 64, clear of the grid's edges.
  LiquidField f;
  f.Reset(120, 80);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 10; ++col) f.Splat({20.0f + col * 8, 20.0f + row * 8}, 4);
  return f;
}

TEST(LiquidFieldTest, ALoneDropIsARoundFillWithADarkerRimAndASoftOutside) {
  LiquidField f;
  f.Reset(60, 40);
  f.Splat({30, 20}, 8);
  Shaded s(f);
  EXPECT_TRUE(s.Is(30, 20, kLook.fill));
  EXPECT_EQ(s.Alpha(30, 20), 255);
  // Along a radius: fill, then the rim just inside the surface (8 cells out), then nothing.
  int x = 30;
  while (x < 60 && s.Alpha(x + 1, 20) == 255) ++x;
  // The surface should be at 30 + 8 = 38, give or take a cell.
  EXPECT_GE(x, 30 + 7);
  EXPECT_LE(x, 30 + 9);
  EXPECT_TRUE(s.Rim(x, 20)) << "the outermost solid cell";
  EXPECT_TRUE(s.Is(x - 3, 20, kLook.fill)) << "three cells in";
  EXPECT_EQ(s.Alpha(30 + 11, 20), 0);
  EXPECT_EQ(s.Alpha(30, 20 - 11), 0) << "round: the same reach upwards";
  // At gives 0 outside the touched part, so this also needs a drop of radius 8 to touch cells 14
  // away.
  EXPECT_TRUE(s.Is(30 + 14, 20, kLook.edge)) << "see-through pixels carry the rim's colour";
}

TEST(LiquidFieldTest, NearDropsMergeAndFarOnesStayApart) {
  struct Case {
    // Past 2 the circles no longer meet: at 2.8 the gap is 0.8 * 6 = 4.8 cells and must still
    // fill, at 3.6 it is 9.6 and must not.
    float apart;  // centre to centre, in drop radii
    bool joined;
  };
  for (Case c : {Case{1.5f, true}, Case{2.8f, true}, Case{3.6f, false}, Case{5.0f, false}}) {
    SCOPED_TRACE(c.apart);
    LiquidField f;
    f.Reset(100, 40);
    const float r = 6, x0 = 30, x1 = 30 + c.apart * r;
    f.Splat({x0, 20}, r);
    f.Splat({x1, 20}, r);
    Shaded s(f);
    const int mid = int((x0 + x1) / 2);
    EXPECT_EQ(s.Alpha(mid, 20) == 255, c.joined) << s.Alpha(mid, 20);
    EXPECT_EQ(s.Alpha(int(x0), 20), 255);
    EXPECT_EQ(s.Alpha(int(x1), 20), 255);
  }
}

TEST(LiquidFieldTest, APoolKeepsTheRimOfALoneDropAndFillsItsInside) {
  LiquidField f = Pool();
  Shaded s(f);
  int x = 0;
  while (x < 60 && s.Alpha(x, 44) < 255) ++x;
  EXPECT_TRUE(s.Rim(x, 44)) << x;
  EXPECT_TRUE(s.Is(x + 3, 44, kLook.fill)) << x;
  // Columns 25 to 89 keep clear of the rims near 16 and 96, so a rim colour found here would come
  // from a seam between drops.
  for (int px = 25; px < 90; ++px) {
    ASSERT_EQ(s.Alpha(px, 42), 255) << px;  // between the drops' centres too
    EXPECT_TRUE(s.Is(px, 42, kLook.fill)) << "no rim inside the pool at " << px;
  }
}

TEST(LiquidFieldTest, OnlyTheUpperSurfaceShinesUnderItsRim) {
  LiquidField f = Pool();
  Shaded s(f);
  auto lighter = [&](int x, int y) {
    const uint32_t p = s.At(x, y);
    return s.Alpha(x, y) == 255 && int(p >> 16 & 255) + int(p >> 8 & 255) + int(p & 255) >
                                       kLook.fill.r + kLook.fill.g + kLook.fill.b + 30;
  };
  // Column 52 runs through a column of centres. The scans come in from both ends to the outermost
  // solid cells, and stopping at 40 ends them even if the column is empty.
  int top = 0, bottom = 79;
  while (top < 40 && s.Alpha(52, top) < 255) ++top;
  while (bottom > 40 && s.Alpha(52, bottom) < 255) --bottom;
  int shineTop = 0, shineBottom = 0;
  for (int i = 0; i < 5; ++i)
    shineTop += lighter(52, top + i), shineBottom += lighter(52, bottom - i);
  EXPECT_GE(shineTop, 1);
  EXPECT_EQ(shineBottom, 0);
  EXPECT_FALSE(lighter(52, 40)) << "deep inside";
}

TEST(LiquidFieldTest, AResetForgetsTheLastFrame) {
  LiquidField f;
  f.Reset(50, 50);
  f.Splat({10, 10}, 4);
  f.Splat({40, 40}, 4);
  f.Reset(50, 50);
  EXPECT_TRUE(f.touched().empty());
  // Away from both old drops, so the densities read at their places can only be leftovers.
  f.Splat({40, 10}, 4);
  EXPECT_EQ(f.density(10, 10), 0);
  EXPECT_EQ(f.density(40, 40), 0);
  EXPECT_GT(f.density(40, 10), 0.9f);
  f.Reset(30, 20);  // a new size starts empty too
  EXPECT_EQ(f.density(10, 10), 0);
}

TEST(LiquidFieldTest, DropsAtOrPastTheEdgeStayInsideTheGrid) {
  LiquidField f;
  f.Reset(40, 30);
  f.Splat({-2, 15}, 4);
  f.Splat({39.5f, 29.5f}, 4);
  f.Splat({100, 100}, 4);  // off the grid: nothing
  // Turning NaN or 1e30 into an int is undefined in C++, so such a drop has to be turned away
  // before its cells are worked out.
  f.Splat({std::nanf(""), 10}, 4);
  f.Splat({10, 1e30f}, 4);
  f.Splat({20, 15}, 0);  // no size: nothing
  const CellRect& r = f.touched();
  EXPECT_EQ(r.x0, 0);
  // x1 and y1 are exclusive, so 40 and 30 are the grid's own size and the last cell is still
  // included.
  EXPECT_EQ(r.x1, 40);
  EXPECT_EQ(r.y1, 30);
  EXPECT_EQ(f.density(20, 15), 0);
  EXPECT_GT(f.density(0, 15), 0);
  std::vector<uint32_t> px;
  f.Shade(kLook, r, px);
  EXPECT_EQ(px.size(), size_t(r.width()) * r.height());
}

TEST(LiquidFieldTest, RunsCoverEveryDropButNotTheOpenSpaceBetween) {
  LiquidField f;
  f.Reset(200, 100);
  f.Splat({10, 10}, 3);   // top-left
  f.Splat({190, 90}, 3);  // bottom-right, far from it
  f.Splat({150, 90}, 3);  // on the same tile row
  const std::vector<CellRect> runs = f.Runs();
  auto covered = [&](int x, int y) {
    for (const CellRect& r : runs)
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
  };
  int area = 0;
  for (const CellRect& r : runs) area += r.width() * r.height();
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x)
      if (f.density(x, y) > 0) {
        ASSERT_TRUE(covered(x, y)) << x << ", " << y;
      }
  EXPECT_FALSE(covered(100, 50)) << "the open middle";
  // The touched rectangle stretches from one corner drop to the other; the runs must stay under a
  // quarter of its area.
  EXPECT_LT(area, f.touched().width() * f.touched().height() / 4);
  for (const CellRect& r : runs) {
    EXPECT_LE(r.x1, f.width());
    EXPECT_LE(r.y1, f.height());
  }
}

}  // namespace
}  // namespace pourly
