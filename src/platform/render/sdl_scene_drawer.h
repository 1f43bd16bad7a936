#pragma once
// One frame's picture: bars around the game's screen, the camera's background,
// the world, the UI canvases over it, and the F3 overlay on top. Owns the
// sprite and text caches, which live as long as the window's renderer.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/sdl_batch.h"
#include "platform/render/sdl_liquid_drawer.h"
#include "platform/render/sdl_screen_view.h"
#include "platform/render/sdl_sprite_cache.h"
#include "platform/render/sdl_text_cache.h"
#include "platform/render/sdl_ui_drawer.h"
#include "platform/render/sdl_world_drawer.h"

struct SDL_Renderer;

namespace pourly {

class Engine;

class SdlSceneDrawer {
 public:
  SdlSceneDrawer(SDL_Renderer* renderer, const std::filesystem::path& assets);

  void Draw(Engine& engine, const ScreenView& view);
  // Lines of text in a dark box at the top-left of the game's screen.
  void DrawOverlay(const std::vector<std::string>& lines, const ScreenView& view);
  // The media volume at the top of the game's screen: a speaker, one segment per level
  // (those up to `level` lit) and the level's number; `opacity` 0..1 fades it out.
  void DrawVolumeBar(int level, int maxLevel, float opacity, const ScreenView& view);

  SdlSpriteCache& sprites() { return sprites_; }
  SdlTextCache& texts() { return texts_; }
  int drawCalls() const { return batch_.drawCalls(); }
  // The liquids' own geometry calls so far, and how many liquids the last frame had.
  int liquidDrawCalls() const { return liquids_.drawCalls(); }
  int liquidCount() const { return liquids_.liquidCount(); }

 private:
  SDL_Renderer* renderer_;
  SdlBatch batch_;
  SdlSpriteCache sprites_;
  SdlTextCache texts_;
  SdlLiquidDrawer liquids_;
  SdlWorldDrawer world_;
  SdlUiDrawer ui_;
};

}  // namespace pourly
