/*
 * Names the component's fields for the describer and works out the quad's world corners from its
 * size and transform.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/describe.h"
#include "platform/core/transform.h"

namespace pourly {

void SpriteRenderer::Describe(Describer<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("flipX", &SpriteRenderer::flipX)
      .field("upright", &SpriteRenderer::upright)
      .field("liquid", &SpriteRenderer::liquid);
}

SpriteRenderer::Corners SpriteRenderer::worldCorners() const {
  const Transform& t = transform();
  // Half extents centre the quad on the transform: a size of 2 by 1 spans x -1 to 1 and y -0.5 to
  // 0.5 before the transform. Neither flipX nor upright is read here.
  float hx = size.x / 2, hy = size.y / 2;
  auto at = [&](float x, float y) { return t.TransformPoint(Vec3{x, y, 0}).xy(); };
  return {at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)};
}

}  // namespace pourly
