/*
 * Collects the drop centres of a Box2D world and measures them as a pile: how many lie outside the
 * box, their mean height and their mean overlap. DropsOf divides positions by the length scale, so
 * CheckPile can compare them with PourWorld's own sizes. Neither changes the world.
 */
#include "kit/pile_check.h"

#include <algorithm>
#include <cmath>

namespace pourly::kit {

PileCheck CheckPile(const std::vector<Vec2>& drops, const PourWorld& w) {
  // The floor, then the left and the right wall, as PourWorld lists its statics.
  const BoxPiece& floor = w.statics[0];
  // With the default statics the floor's top is -7.5 + 1 / 2 = -7, and the walls' inner faces are
  // at -4.5 and 4.5.
  const float floorTop = floor.pos.y + floor.size.y / 2;
  const float left = w.statics[1].pos.x + w.statics[1].size.x / 2;
  const float right = w.statics[2].pos.x - w.statics[2].size.x / 2;
  PileCheck c;
  c.drops = static_cast<int>(drops.size());
  double height = 0;
  for (const Vec2& d : drops) {
    if (d.x < left || d.x > right || d.y < floorTop) ++c.outside;
    height += d.y - floorTop;
  }
  if (c.drops > 0) c.meanHeight = height / c.drops;

  std::vector<Vec2> byX = drops;
  // Sorted by x, the inner loop can stop at the first drop a full diameter to the right, since no
  // later one can touch.
  std::sort(byX.begin(), byX.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
  const float diameter = 2 * w.radius;
  double overlap = 0;
  int pairs = 0;
  for (size_t i = 0; i < byX.size(); ++i)
    for (size_t j = i + 1; j < byX.size() && byX[j].x - byX[i].x < diameter; ++j) {
      const float d = Vec2::Distance(byX[i], byX[j]);
      if (d >= diameter) continue;
      overlap += diameter - d;
      ++pairs;
    }
  if (pairs > 0) c.meanOverlapMm = overlap / pairs * 1000;
  return c;
}

std::vector<Vec2> DropsOf(const b2World& world, const PourWorld& w, float lengthScale) {
  std::vector<Vec2> drops;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const b2Fixture* f = b->GetFixtureList();
    if (b->GetType() != b2_dynamicBody || !f || f->GetNext() || f->GetType() != b2Shape::e_circle ||
        f->GetShape()->m_radius != w.radius * lengthScale)
      continue;
    drops.push_back({b->GetPosition().x / lengthScale, b->GetPosition().y / lengthScale});
  }
  return drops;
}

}  // namespace pourly::kit
