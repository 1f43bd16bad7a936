#include "platform/render/sdl_geometry.h"

#include <gtest/gtest.h>

#include "platform/render/internal/sdl_field_margin.h"

namespace pourly {
namespace {

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto side = [](Vec2 p, Vec2 a, Vec2 b) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Whether any triangle of the geometry covers p.
bool Covers(const Geometry& g, Vec2 p) {
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    auto v = [&](size_t k) { return Vec2{g.vertices[g.indices[k]].x, g.vertices[g.indices[k]].y}; };
    if (InTriangle(p, v(i), v(i + 1), v(i + 2))) return true;
  }
  return false;
}

const Rgba8 kInk{43, 58, 85, 255};

TEST(PolylineTest, ARightAngleHasARoundOuterCornerAndRoundEnds) {
  Geometry g;
  std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}};
  g.AddPolyline(pts, 20, 20, kInk, kInk);
  struct Case {
    Vec2 p;
    bool covered;
  } cases[] = {
      {{50, 9}, true},        // along the first segment
      {{50, 11}, false},      // past its half width
      {{106.5, -6.5}, true},  // the outer corner, rounded: 9.2 from the joint
      {{109, -9}, false},     // a square corner would cover this, a round one does not
      {{-9, 0}, true},        // round start
      {{-6.5, -6.5}, true},  {{-9, -9}, false}, {{100, 109}, true},  // round end
      {{100, 111}, false},
  };
  for (auto& c : cases) EXPECT_EQ(Covers(g, c.p), c.covered) << c.p.x << "," << c.p.y;
}

TEST(PolylineTest, WidthAndColourFollowTheLength) {
  Geometry g;
  std::vector<Vec2> pts{{0, 0}, {25, 0}, {100, 0}};
  g.AddPolyline(pts, 40, 0, {255, 0, 0, 255}, {0, 0, 255, 255});
  EXPECT_TRUE(Covers(g, {25, 14}));  // a quarter along: width 30
  EXPECT_FALSE(Covers(g, {25, 16}));
  EXPECT_FALSE(Covers(g, {90, 3}));  // nearly at the thin end
  bool sawMiddle = false;
  for (auto& v : g.vertices)
    if (v.x == 25 && v.y == 0) {
      EXPECT_NEAR(v.color.r, 191, 1);
      EXPECT_NEAR(v.color.b, 64, 1);
      sawMiddle = true;
    }
  EXPECT_TRUE(sawMiddle);
}

TEST(PolylineTest, RepeatedPointsAndSinglePointsStayFinite) {
  Geometry g;
  std::vector<Vec2> pts{{5, 5}, {5, 5}, {5, 5}};
  g.AddPolyline(pts, 10, 10, kInk, kInk);
  for (auto& v : g.vertices) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  }
  EXPECT_TRUE(Covers(g, {8, 5}));
  Geometry empty;
  empty.AddPolyline({}, 10, 10, kInk, kInk);
  EXPECT_TRUE(empty.empty());
}

TEST(FieldMarginTest, TheMarginFillsTheViewAroundTheFieldAndNeverTheFieldItself) {
  const PixelRect view{{0, 0}, {1920, 1080}};
  Geometry none;
  AddFieldMargins(none, view, view, kInk);
  EXPECT_TRUE(none.empty());  // a field that fills the view leaves no margin

  struct Case {
    const char* name;
    PixelRect field;
    Vec2 margin;
  } cases[] = {
      {"landscape", {{656, 0}, {1264, 1080}}, {100, 540}},
      {"landscape, right side", {{656, 0}, {1264, 1080}}, {1800, 900}},
      {"tall", {{0, 0}, {1920, 900}}, {960, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometry g;
    AddFieldMargins(g, c.field, view, kInk);
    EXPECT_TRUE(Covers(g, c.margin));
    const Vec2 middle = (c.field.min + c.field.max) * 0.5f;
    EXPECT_FALSE(Covers(g, middle));
    EXPECT_FALSE(Covers(g, {c.field.min.x + 2, middle.y}));  // the shadow falls outside
    EXPECT_FALSE(Covers(g, {middle.x, c.field.max.y - 2}));
  }
}

}  // namespace
}  // namespace pourly
