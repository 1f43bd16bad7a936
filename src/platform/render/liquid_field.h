#pragma once
// A pour drawn as one liquid instead of a heap of beads: every drop adds a soft
// bump to a coarse grid of densities, and the grid is then cut at one density
// into a surface: see-through outside, a darker rim along the surface, the fill
// inside, lighter just under the upper surfaces. Drops close enough for their bumps to add up merge
// into one body; lone drops stay round. Plain arithmetic on the CPU (SDL's renderers have no
// shaders), so it is checked without a window.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sdl_geometry.h"

namespace pourly {

struct LiquidLook {
  Rgba8 fill{47, 155, 234, 255};
  Rgba8 edge{28, 100, 170, 255};
};

// A rectangle of cells, max excluded; empty when nothing was drawn.
struct CellRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class LiquidField {
 public:
  // The density at the surface, and how far a drop's bump reaches in drop radii: a lone
  // drop's surface lies at its own radius, and two drops closer than about 3.2 radii
  // (centre to centre) are joined by a neck.
  static constexpr float kSurface = 0.7f;
  static constexpr float kReach = 2.5f;
  // The rim: its solid part and then its soft inner side, in cells from the surface.
  static constexpr float kRim = 1.0f;
  static constexpr float kRimBlend = 1.0f;
  // The shine under the rim where the surface faces up: its width in cells and its colour.
  static constexpr float kShine = 1.5f;
  static constexpr Rgba8 kShineColour{255, 255, 255, 255};

  // An empty grid of width x height cells (kept allocated between frames).
  void Reset(int width, int height);
  // A drop centred at `centre` (in cells, fractions allowed) of `radius` cells.
  void Splat(Vec2 centre, float radius);

  int width() const { return width_; }
  int height() const { return height_; }
  float density(int x, int y) const { return cells_[size_t(y) * width_ + x]; }
  // The cells that may show liquid: the bumps' reach, within the grid.
  const CellRect& touched() const { return touched_; }
  // The same cells in a few rectangles: runs of kTile-cell squares that some bump reaches, one
  // tile row high. A pour across the screen is shaded and drawn where it is, not in its whole box.
  static constexpr int kTile = 16;
  std::vector<CellRect> Runs() const;

  // A rectangle of the grid as ARGB8888 pixels, row after row (`r.width()` a row).
  // See-through pixels carry the rim's colour, so scaling the picture up smoothly
  // does not darken the surface's outside.
  void Shade(const LiquidLook& look, const CellRect& r, std::vector<uint32_t>& out) const;

 private:
  int width_ = 0, height_ = 0;
  int tilesX_ = 0;
  std::vector<float> cells_;
  std::vector<uint8_t> tiles_;  // reached by some bump since the reset
  CellRect touched_;
};

// One ARGB8888 pixel.
constexpr uint32_t Argb(Rgba8 c) {
  return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

}  // namespace pourly
