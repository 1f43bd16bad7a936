#pragma once
// A window on SDL's offscreen video driver with the software renderer: real
// drawing, read back as pixels, with no display needed.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/window_display.h"

namespace pourly::testing {

class OffscreenCanvas {
 public:
  OffscreenCanvas(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    display_ = std::make_unique<WindowDisplay>(WindowDisplay::Options{width, height, "test"});
  }
  SDL_Renderer* renderer() const { return display_->renderer(); }
  WindowDisplay& display() { return *display_; }

  void Clear(uint8_t r, uint8_t g, uint8_t b) {
    SDL_SetRenderDrawColor(renderer(), r, g, b, 255);
    SDL_RenderClear(renderer());
  }
  // Everything drawn so far, as 0xAARRGGBB.
  std::vector<uint32_t> Pixels(int& w, int& h) {
    display_->OutputSize(w, h);
    std::vector<uint32_t> px(size_t(w) * h);
    SDL_RenderReadPixels(renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
  }

 private:
  std::unique_ptr<WindowDisplay> display_;
};

struct Pixel {
  int r, g, b;
  static Pixel Of(uint32_t argb) {
    return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)};
  }
  bool Near(Pixel o, int tolerance = 40) const {
    return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b) <= tolerance;
  }
};

}  // namespace pourly::testing
