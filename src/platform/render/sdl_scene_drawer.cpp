/*
 * Paints a frame back to front: the bars and background straight through the renderer, then the
 * world, then the UI, both clipped to the game's screen. The drawers share one batch and one
 * sprite cache, so counters are reset and caches aged once, before anything is drawn. The overlay
 * is a separate step that queues its own box and text and flushes them, and it belongs after the
 * main drawing to end up on top.
 */
#include "platform/render/sdl_scene_drawer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/render/camera.h"

namespace pourly {

namespace {

// Around the 9:16 screen, and behind the world when there is no camera.
constexpr SDL_Color kBars{27, 36, 54, 255};
constexpr Color kNoCameraBackground{0.74f, 0.91f, 1.0f, 1};

}  // namespace

// The world and UI drawers are handed the batch, caches and liquids, so those members must stay
// declared, and thus built, before them.
SdlSceneDrawer::SdlSceneDrawer(SDL_Renderer* renderer, const std::filesystem::path& assets)
    : renderer_(renderer),
      batch_(renderer),
      sprites_(renderer, assets / "sprites"),
      texts_(renderer),
      liquids_(renderer, LiquidLooks::Load(assets / "sprites" / "liquids.json")),
      world_(batch_, sprites_, liquids_),
      ui_(batch_, sprites_, texts_) {}

void SdlSceneDrawer::Draw(Engine& engine, const ScreenView& view) {
  // Reset here and not at the end, so drawCalls() can still be read after the frame, overlay
  // included.
  batch_.ResetCounters();
  sprites_.NextFrame();
  texts_.NextFrame();
  const Viewport& v = view.viewport;
  SDL_Rect clip{v.x, v.y, v.width, v.height};
  Camera* camera = Camera::main();
  Rgba8 bg = ToRgba8(camera ? camera->backgroundColor : kNoCameraBackground);
  // Opaque fills without blending: in software a blended full-screen fill
  // costs twice a plain one.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // When the game's screen fills the output one clear does it all; otherwise the bars are cleared
  // first and the background is filled over them.
  if (v.x == 0 && v.y == 0 && v.width == w && v.height == h) {
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
  }
  // Blending was off for the fills above and has to be back on before see-through art is drawn.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, &clip);
  world_.Draw(engine, view);
  ui_.Draw(engine, view);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlSceneDrawer::DrawOverlay(const std::vector<std::string>& lines, const ScreenView& view) {
  // Sizes grow with the screen but never shrink: 1920 pixels high gives k = 2 and 30-pixel text,
  // while 500 stays at k = 1.
  float k = std::max(1.0f, static_cast<float>(view.viewport.height) / 960.0f);
  int px = static_cast<int>(15 * k);
  float pad = 8 * k, lineH = px * 1.3f;
  Vec2 origin{view.viewport.x + 8 * k, view.viewport.y + 8 * k};
  float width = 0;
  // The box needs the widest line before the first is drawn, so all lines are fetched first. This
  // relies on the text cache keeping earlier results in place while later ones are fetched.
  std::vector<const SdlTextCache::Rendered*> rendered;
  for (auto& line : lines) {
    rendered.push_back(texts_.Get(line, px, 0, 0, TextAlign::Left, FontFace::Regular));
    if (rendered.back()) width = std::max(width, static_cast<float>(rendered.back()->width));
  }
  batch_.For(nullptr).AddRoundedRect(origin,
                                     origin + Vec2{width + 2 * pad, lineH * lines.size() + 2 * pad},
                                     6 * k, Rgba8{20, 28, 44, 200});
  for (size_t i = 0; i < rendered.size(); ++i) {
    // A line without a picture is skipped but keeps its row, as positions go by index.
    if (!rendered[i]) continue;
    Vec2 a = origin + Vec2{pad, pad + lineH * i};
    Vec2 b = a + Vec2{float(rendered[i]->width), float(rendered[i]->height)};
    batch_.For(rendered[i]->texture)
        .AddQuad({a, {b.x, a.y}, b, {a.x, b.y}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 Rgba8{235, 245, 255, 255});
  }
  batch_.Flush();
}

}  // namespace pourly
