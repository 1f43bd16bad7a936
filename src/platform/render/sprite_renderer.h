#pragma once
// A sprite drawn in the world: a quad of `size` world units centred on the
// transform, scaled by its lossy scale and turned by its rotation about z,
// tinted by `color`. Higher sorting orders draw on top; equal orders draw in
// creation order.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace pourly {

template <class T>
class Describer;

class SpriteRenderer : public Component {
 public:
  static void Describe(Describer<SpriteRenderer>& d);

  Sprite sprite;
  Color color = Color::White();
  Vec2 size{1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  // Drawn without the body's rotation: round things whose shine should stay where the light
  // is while they spin (upright quads are also what the software renderer copies fastest).
  bool upright = false;
  // Drawn once more beneath, upright, larger and faded, so that neighbouring sprites of one sorting
  // order flow into one body (a fluid) instead of reading as beads.
  bool halo = false;

  // The four corners in world units, for drawing and tests: bottom-left,
  // bottom-right, top-right, top-left of the unflipped sprite.
  struct Corners {
    Vec2 bottomLeft, bottomRight, topRight, topLeft;
  };
  Corners worldCorners() const;
};

}  // namespace pourly
