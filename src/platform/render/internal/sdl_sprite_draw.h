#pragma once
// Puts a sprite into a screen quad: rasterised at the size it appears, drawn in
// nine (or three) slices when it is stretched away from its own shape so that
// rounded corners stay round, and cut from the left for a fill amount.
#include <string>

#include "platform/render/sdl_batch.h"
#include "platform/render/sdl_sprite_cache.h"

namespace pourly {

// Corners in screen pixels. The quad may be rotated; it is a parallelogram.
struct ScreenQuad {
  Vec2 topLeft, topRight, bottomRight, bottomLeft;
  float width() const { return Vec2::Distance(topLeft, topRight); }
  float height() const { return Vec2::Distance(topLeft, bottomLeft); }
  static ScreenQuad Rect(Vec2 min, Vec2 max) { return {min, {max.x, min.y}, max, {min.x, max.y}}; }
  // The point at fractions (u, v) across and down.
  Vec2 At(float u, float v) const {
    return topLeft + (topRight - topLeft) * u + (bottomLeft - topLeft) * v;
  }
  ScreenQuad FlippedX() const { return {topRight, topLeft, bottomLeft, bottomRight}; }
};

// False when the sprite cannot be drawn (missing file: logged by the cache).
bool DrawSprite(SdlBatch& batch, SdlSpriteCache& cache, const std::string& name,
                const ScreenQuad& quad, Rgba8 color, float fill = 1);
void DrawColorQuad(SdlBatch& batch, const ScreenQuad& quad, Rgba8 color, float fill = 1);

}  // namespace pourly
