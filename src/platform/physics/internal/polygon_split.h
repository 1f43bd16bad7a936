#pragma once
// Splits a simple polygon outline into convex pieces the physics engine can take
// (at most 8 corners each, counter-clockwise). A convex outline of up to 8
// corners stays one piece; anything else is cut into triangles by ear clipping.
#include <vector>

#include "platform/core/math.h"

namespace pourly {

constexpr int kMaxPolygonCorners = 8;

// Twice the signed area: positive for counter-clockwise corners.
float SignedArea2(const std::vector<Vec2>& points);
bool IsConvex(const std::vector<Vec2>& points);

// Pieces too thin to simulate (area or side below what the solver resolves) are
// dropped. An outline with fewer than 3 usable corners gives nothing.
std::vector<std::vector<Vec2>> SplitConvex(std::vector<Vec2> points);

}  // namespace pourly
