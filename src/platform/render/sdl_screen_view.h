#pragma once
// Where the game's screen sits in the window: the game sees a fixed portrait
// screen (Screen::width x Screen::height pixels); the window shows it as large
// as fits, centred, with bars on the sides or top and bottom.
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace pourly {

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(Viewport, Viewport) = default;
};

// The largest rectangle of the screen's shape centred in an output of outW x outH.
Viewport FitViewport(int outW, int outH, int screenW, int screenH);

struct ScreenView {
  Viewport viewport;
  int screenWidth = 1, screenHeight = 1;

  static ScreenView Fit(int outW, int outH, int screenW, int screenH) {
    return {FitViewport(outW, outH, screenW, screenH), screenW, screenH};
  }
  // Output pixels per game-screen pixel.
  float scale() const {
    return static_cast<float>(viewport.width) / static_cast<float>(screenWidth);
  }
  Vec2 ToOutput(Vec2 screen) const {
    return {viewport.x + screen.x * scale(), viewport.y + screen.y * scale()};
  }
  Vec2 ToScreen(Vec2 output) const {
    float s = scale();
    return {(output.x - viewport.x) / s, (output.y - viewport.y) / s};
  }
};

}  // namespace pourly
