/*
 * Fits the game's screen into the output at one scale for both axes.
 */
#include "platform/render/sdl_screen_view.h"

#include <algorithm>
#include <cmath>

namespace pourly {

Viewport FitViewport(int outW, int outH, int screenW, int screenH) {
  if (outW <= 0 || outH <= 0 || screenW <= 0 || screenH <= 0)
    return {0, 0, std::max(outW, 0), std::max(outH, 0)};
  // The tighter axis decides: 1080 x 1920 in 1920 x 1080 gives k = 0.5625, so 608 x 1080 at x =
  // 656.
  double k = std::min(static_cast<double>(outW) / screenW, static_cast<double>(outH) / screenH);
  int w = std::clamp(static_cast<int>(std::lround(screenW * k)), 1, outW);
  int h = std::clamp(static_cast<int>(std::lround(screenH * k)), 1, outH);
  return {(outW - w) / 2, (outH - h) / 2, w, h};
}

}  // namespace pourly
