#pragma once
// A sprite drawn in the world: a quad of `size` world units centred on the
// transform, scaled by its lossy scale and turned by its rotation about z,
// tinted by `color`. Higher sorting orders draw on top; equal orders draw in
// creation order.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sprite.h"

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
  // A drop of a liquid: not drawn as itself but merged with the other drops of its sprite, tint and
  // sorting order into one surface with a darker rim, so that a pour reads as one body of fluid
  // instead of beads. The surface's colours are the sprite's entry in sprites/liquids.json.
  bool liquid = false;

  // The four corners in world units, for drawing and tests: bottom-left,
  // bottom-right, top-right, top-left of the unflipped sprite.
  struct Corners {
    Vec2 bottomLeft, bottomRight, topRight, topLeft;
  };
  Corners worldCorners() const;
};

}  // namespace pourly
