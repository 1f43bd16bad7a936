#pragma once
// What a pour ended as, whoever poured it: how many drops got out of the box of walls, how high
// the pile stands and how far its drops are pressed into each other. Two solvers that pour the
// same drops into the same walls should end with none outside, and a pile alike in both.
#include <box2d/box2d.h>

#include <vector>

#include "kit/pour_world.h"

namespace pourly::kit {

struct PileCheck {
  int drops = 0;
  int outside = 0;           // beyond the walls' inner faces or under the floor's top
  double meanHeight = 0;     // of the drops' centres above the floor's top
  double meanOverlapMm = 0;  // over the pairs of drops closer than a diameter
};

PileCheck CheckPile(const std::vector<Vec2>& drops, const PourWorld& w);

// The drops of a bare or engine world: its dynamic bodies made of one circle of the drop's radius,
// in the world's units for a world built `lengthScale` times larger in Box2D (bare_pour.h).
std::vector<Vec2> DropsOf(const b2World& world, const PourWorld& w, float lengthScale = 1);

}  // namespace pourly::kit
