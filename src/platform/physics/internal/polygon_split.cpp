/*
 * Brings an outline to one standard form, then either passes it on whole or cuts corners off a
 * shrinking ring until a triangle is left. The order matters: cleaning comes first so straight
 * runs don't count towards the corner limit, and the winding is fixed before cutting because the
 * ear and triangle tests read a positive cross product as a left turn.
 */
#include "platform/physics/internal/polygon_split.h"

#include <algorithm>
#include <cmath>

namespace pourly {
namespace {

// Below these the solver cannot tell the corners apart (its linear slop is 0.005).
constexpr float kMinSide = 0.005f;
constexpr float kMinArea2 = 2e-5f;

// Positive when b lies left of the line from o to a: (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool usable(const std::vector<Vec2>& piece) {
  // The area is signed, so a clockwise piece fails here too.
  if (piece.size() < 3 || SignedArea2(piece) < kMinArea2) return false;
  for (size_t i = 0; i < piece.size(); ++i)
    if (Vec2::Distance(piece[i], piece[(i + 1) % piece.size()]) < kMinSide) return false;
  return true;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Edges count as inside, so a corner lying on the would-be cut blocks the ear.
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Drops repeated corners and corners on a straight run.
void clean(std::vector<Vec2>& pts) {
  // After an erase i stays put, since the next corner has moved into its place.
  for (size_t i = 0; i < pts.size() && pts.size() >= 3;) {
    Vec2 prev = pts[(i + pts.size() - 1) % pts.size()];
    Vec2 next = pts[(i + 1) % pts.size()];
    if (Vec2::Distance(prev, pts[i]) < 1e-6f || std::fabs(cross(prev, pts[i], next)) < 1e-9f)
      pts.erase(pts.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& pts) {
  float a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

bool IsConvex(const std::vector<Vec2>& pts) {
  if (pts.size() < 3) return false;
  // Lets either winding pass; straight corners give 0 and pass too.
  const float sign = SignedArea2(pts) >= 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < pts.size(); ++i)
    if (sign * cross(pts[i], pts[(i + 1) % pts.size()], pts[(i + 2) % pts.size()]) < 0)
      return false;
  return true;
}

std::vector<std::vector<Vec2>> SplitConvex(std::vector<Vec2> pts) {
  std::vector<std::vector<Vec2>> out;
  clean(pts);
  if (pts.size() < 3) return out;
  if (SignedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());
  if (IsConvex(pts) && pts.size() <= kMaxPolygonCorners) {
    if (usable(pts)) out.push_back(std::move(pts));
    return out;
  }
  // Ear clipping: O(n^2) per ear is fine for the few dozen corners of level shapes.
  std::vector<Vec2> ring = std::move(pts);
  size_t guard = ring.size() * ring.size() + 8;
  while (ring.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
      Vec2 a = ring[ip], b = ring[i], c = ring[in];
      if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t k = 0; k < ring.size() && empty; ++k)
        if (k != ip && k != i && k != in && insideTriangle(ring[k], a, b, c)) empty = false;
      if (!empty) continue;
      std::vector<Vec2> tri{a, b, c};
      // A sliver is not output, but its corner still leaves the ring, so cutting goes on.
      if (usable(tri)) out.push_back(std::move(tri));
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting outline: keep what was cut so far
  }
  // Six corners take three cuts, and this adds the fourth triangle.
  if (ring.size() == 3 && usable(ring)) out.push_back(std::move(ring));
  return out;
}

}  // namespace pourly
