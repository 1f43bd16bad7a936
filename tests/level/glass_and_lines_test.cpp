// The shipped glass against the player's lines, in the game's own level 30: a stroke may start
// just above the rim or inside the glass, and a heavy line that lands on the glass and tips it
// stays outside its walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/level_scenes.h"
#include "level/game_manager.h"
#include "level_fixture.h"
#include "platform/host/replay.h"
#include "platform/physics/collider_shapes.h"

namespace pourly::testing {
namespace {

// The level camera: 120 pixels a unit on a 1080x1920 screen, the origin at its centre.
Vec2 Screen(Vec2 world) {
  return {540 + world.x * 120, 960 - world.y * 120};
}

// A straight stroke from `a` to `b` in steps of at most 0.2 units, as a hand draws it.
Replay Stroke(Vec2 a, Vec2 b) {
  Replay r;
  int steps = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.2f));
  r.frames.push_back({true, true, false, Screen(a), {}, {}});
  r.frames.push_back({false, true, false, Screen(a), {}, {}});
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    r.frames.push_back(
        {false, true, false, Screen({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}), {}, {}});
  }
  r.frames.push_back({false, false, true, Screen(b), {}, {}});
  return r;
}

class GlassAndLinesTest : public LevelTest {
 protected:
  GameManager* Play(const Replay& replay, int frames) {
    engine(kit::GameOptions());
    engine().LoadSceneNow("30");
    for (int f = 0; f < frames; ++f) {
      replay.Apply(f, engine().input());
      engine().Frame(1.0 / 60);
    }
    return FindObjectOfType<GameManager>();
  }
};

// Level 30's glass stands at x = 0.75 with its rim at y = -4.33; its counting areas fill it and
// the band up to 0.5 above the rim.
TEST_F(GlassAndLinesTest, AStrokeThroughTheGlassCountingAreasIsNotCut) {
  struct Case {
    const char* where;
    Vec2 from, to;
  } cases[] = {
      {"just above the rim", {0.2f, -4.1f}, {2.2f, -4.1f}},
      {"from inside the glass up out of its mouth", {0.7f, -5.6f}, {0.8f, -3.3f}},
  };
  for (const Case& c : cases) {
    Replay stroke = Stroke(c.from, c.to);
    GameManager* gm = Play(stroke, static_cast<int>(stroke.frames.size()) - 1);
    EXPECT_FALSE(gm->cutOff()) << c.where;
    EXPECT_EQ(gm->points().size(), stroke.frames.size() - 2) << c.where;
  }
}

// Points along every segment of the line's centre, in world units.
std::vector<Vec2> AlongLine(const GameObject& line) {
  std::vector<Vec2> out;
  for (Transform* seg : line.transform().children()) {
    auto* box = seg->gameObject().GetComponent<BoxCollider2D>();
    if (!box) continue;
    // Every 0.01 units: the glass's walls are a seventh of a unit thick.
    int n = std::max(1, static_cast<int>(box->size().x / 0.01f));
    for (int i = 0; i <= n; ++i) {
      Vec3 p = seg->TransformPoint({(static_cast<float>(i) / n - 0.5f) * box->size().x, 0, 0});
      out.push_back({p.x, p.y});
    }
  }
  return out;
}

// A long line dropped on the glass's rim, five times as heavy as the glass, tips it over onto
// its side. It used to sink into the wall at the rim and come to rest across it.
TEST_F(GlassAndLinesTest, AHeavyLineThatTipsTheGlassStaysOutOfItsWalls) {
  Replay drop = Replay::Load(std::string(POURLY_FIXTURES_DIR) + "/replays/level12_heavy_line.json");
  GameManager* gm = Play(drop, 600);
  ASSERT_EQ(gm->strokes(), 1);
  ASSERT_NE(gm->line(), nullptr);
  GameObject* glass = engine().FindWithTag("GlassParent");
  ASSERT_NE(glass, nullptr);
  float turned = glass->transform().eulerAngles().z;  // degrees in [0, 360)
  EXPECT_GT(std::min(turned, 360 - turned), 30.0f) << "the line tipped the glass";
  auto walls = glass->transform().Find("Walls")->gameObject().GetComponents<PolygonCollider2D>();
  ASSERT_FALSE(walls.empty());
  int inside = 0;
  for (Vec2 p : AlongLine(*gm->line()))
    for (const PolygonCollider2D* w : walls) inside += w->OverlapPoint(p) ? 1 : 0;
  EXPECT_EQ(inside, 0) << "points of the line inside the glass's walls";
}

}  // namespace
}  // namespace pourly::testing
