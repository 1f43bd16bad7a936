/*
 * Checks the arithmetic that fits a portrait screen into a window and maps points both ways, and
 * the frame time figures behind the overlay.
 */
#include <gtest/gtest.h>

#include "platform/host/window_frame_stats.h"
#include "platform/render/sdl_screen_view.h"

namespace pourly {
namespace {

TEST(ScreenViewTest, KeepsThePortraitShapeCentredInAnyWindow) {
  // For 300x300 the height limits the scale to 300 / 960 = 0.3125: the width 168.75 becomes 169
  // and the left bar 65.
  struct Case {
    int outW, outH;
    Viewport expected;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exact
      {1080, 1920, {0, 0, 1080, 1920}},  // twice as big
      {1000, 960, {230, 0, 540, 960}},   // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // tall: bars top and bottom
      {300, 300, {65, 0, 169, 300}},     // small and square
  };
  for (auto& c : cases) {
    EXPECT_EQ(FitViewport(c.outW, c.outH, 540, 960), c.expected) << c.outW << "x" << c.outH;
  }
}

TEST(ScreenViewTest, MapsBothWays) {
  auto view = ScreenView::Fit(1000, 1920, 1080, 1920);  // a replay's screen in a smaller window
  Vec2 out = view.ToOutput({540, 960});
  EXPECT_NEAR(out.x, 500, 0.5);
  EXPECT_NEAR(out.y, view.viewport.y + 960 * view.scale(), 0.5);
  Vec2 back = view.ToScreen(out);
  EXPECT_NEAR(back.x, 540, 0.01);
  EXPECT_NEAR(back.y, 960, 0.01);
}

TEST(FrameStatsTest, PercentilesByNearestRank) {
  std::vector<double> v;
  // Added in descending order, so the result cannot depend on sorted input.
  for (int i = 100; i >= 1; --i) v.push_back(i);
  EXPECT_DOUBLE_EQ(Percentile(v, 0.5), 50);
  EXPECT_DOUBLE_EQ(Percentile(v, 0.99), 99);
  EXPECT_DOUBLE_EQ(Percentile(v, 1.0), 100);
  EXPECT_DOUBLE_EQ(Percentile({}, 0.5), 0);
  EXPECT_DOUBLE_EQ(Percentile({7}, 0.99), 7);
}

TEST(FrameStatsTest, OverlayShowsTheLastSecond) {
  FrameStats stats;
  // Only frames 140 to 199 may count: 2 + 3 gives 5.0 ms without the slow 50 ms frames. The
  // particle counter shows the latest value, 199, not an average.
  for (int i = 0; i < 200; ++i) stats.Add({i < 140 ? 50.0 : 2.0, 1.0, 3.0, {{"particles", i}}});
  auto lines = stats.OverlayLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "frame 5.0 ms (update 2.0, render 3.0)");
  EXPECT_EQ(lines[1], "physics 1.0 ms");
  EXPECT_EQ(lines[2], "particles 199");
}

}  // namespace
}  // namespace pourly
