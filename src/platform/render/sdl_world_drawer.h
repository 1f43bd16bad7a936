#pragma once
// Draws the world as the main camera sees it: sprite renderers, line renderers
// and celebration particles, by sorting order (ties in creation order). Runs of
// the same sprite go to SDL as one batch; liquid drops are merged into one
// surface per look (SdlLiquidDrawer), drawn where its first drop comes.
#include "platform/render/sdl_batch.h"
#include "platform/render/sdl_liquid_drawer.h"
#include "platform/render/sdl_screen_view.h"
#include "platform/render/sdl_sprite_cache.h"

namespace pourly {

class Engine;
class Camera;

// World units to output pixels for one camera on one screen: an affine map.
struct WorldToOutput {
  Vec2 origin, unitX, unitY;
  static WorldToOutput For(const Camera& camera, const Vec2& cameraCentre, const ScreenView& view);
  Vec2 operator()(Vec2 world) const { return origin + unitX * world.x + unitY * world.y; }
  float pixelsPerUnit() const { return unitX.magnitude(); }
};

class SdlWorldDrawer {
 public:
  SdlWorldDrawer(SdlBatch& batch, SdlSpriteCache& sprites, SdlLiquidDrawer& liquids)
      : batch_(batch), sprites_(sprites), liquids_(liquids) {}

  // Background and world inside the view; nothing but the background without a main camera.
  void Draw(Engine& engine, const ScreenView& view);
  int lastItemCount() const { return items_; }

 private:
  SdlBatch& batch_;
  SdlSpriteCache& sprites_;
  SdlLiquidDrawer& liquids_;
  int items_ = 0;
};

}  // namespace pourly
