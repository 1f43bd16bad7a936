#pragma once
// The liquids of one frame. Drops are gathered by look (sprite, tint and sorting
// order); each look's drops merge into one surface (LiquidField) on a grid a few
// output pixels a cell, which is streamed into a texture and drawn smoothly
// scaled up over the screen, where the look's first drop comes in the world's
// drawing order.
#include <string>
#include <vector>

#include "platform/render/liquid_field.h"
#include "platform/render/liquid_looks.h"
#include "platform/render/sdl_screen_view.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pourly {

class SdlLiquidDrawer {
 public:
  // Output pixels a cell for a screen this many output pixels high: about 480 cells up the screen.
  static int CellPixels(int viewportHeight);

  SdlLiquidDrawer(SDL_Renderer* renderer, LiquidLooks looks);
  ~SdlLiquidDrawer();
  SdlLiquidDrawer(const SdlLiquidDrawer&) = delete;
  SdlLiquidDrawer& operator=(const SdlLiquidDrawer&) = delete;

  // A new frame on this part of the output; forgets the last frame's drops.
  void Begin(const Viewport& viewport);
  // A drop (centre and radius in output pixels) joins the liquid of its look; the liquid's number.
  int Add(const std::string& sprite, Rgba8 tint, int order, Vec2 centre, float radius);
  // The liquid's surface, once a frame: later calls in the same frame draw nothing.
  void Draw(int liquid);

  int liquidCount() const { return static_cast<int>(liquids_.size()); }
  // Geometry calls since the drawer was made: one a liquid a frame, however many its drops.
  int drawCalls() const { return drawCalls_; }

 private:
  struct Drop {
    Vec2 centre;
    float radius;
  };
  struct Liquid {
    std::string sprite;
    Rgba8 tint;
    int order;
    std::vector<Drop> drops;
    bool drawn = false;
  };
  struct Target {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  SDL_Texture* TargetFor(int liquid, int width, int height);

  SDL_Renderer* renderer_;
  LiquidLooks looks_;
  Viewport viewport_;
  int cell_ = 1;
  std::vector<Liquid> liquids_;
  std::vector<Target> targets_;  // one per liquid of a frame, kept between frames
  LiquidField field_;
  std::vector<uint32_t> pixels_;
  Geometry quads_;  // the runs of the liquid being drawn, as textured quads
  int drawCalls_ = 0;
};

}  // namespace pourly
