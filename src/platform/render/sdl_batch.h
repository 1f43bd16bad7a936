#pragma once
// Collects triangles for one texture (or none) and hands them to SDL in one
// SDL_RenderGeometry call when the texture changes or the frame asks: a pour of
// hundreds of particles of one look is a single draw.
#include "platform/render/sdl_geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pourly {

class SdlBatch {
 public:
  explicit SdlBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The geometry to append to for `texture` (null: plain colour); flushes first
  // when the texture differs from the pending one.
  Geometry& For(SDL_Texture* texture);
  void Flush();

  int drawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  Geometry pending_;
  int drawCalls_ = 0;
};

}  // namespace pourly
