#include "platform/render/liquid_field.h"

#include <algorithm>
#include <cmath>

namespace pourly {

void LiquidField::Reset(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    cells_.assign(size_t(width) * size_t(height), 0.0f);
    tilesX_ = (width + kTile - 1) / kTile;
    tiles_.assign(size_t(tilesX_) * size_t((height + kTile - 1) / kTile), 0);
  } else {
    std::fill(tiles_.begin(), tiles_.end(), 0);
    for (int y = touched_.y0; y < touched_.y1; ++y)
      std::fill_n(cells_.begin() + ptrdiff_t(y) * width_ + touched_.x0, touched_.width(), 0.0f);
  }
  touched_ = {};
}

void LiquidField::Splat(Vec2 centre, float radius) {
  const float reach = radius * kReach;
  // Written so that a drop off the grid, or at no number at all, is dropped before any cast.
  if (!(reach > 0 && centre.x + reach >= 0 && centre.x - reach <= float(width_) &&
        centre.y + reach >= 0 && centre.y - reach <= float(height_)))
    return;
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - reach)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(centre.x + reach)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + reach)) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  const float inv = 1.0f / (reach * reach);
  for (int y = y0; y < y1; ++y) {
    const float dy = (y + 0.5f) - centre.y;
    float* row = cells_.data() + size_t(y) * width_;
    for (int x = x0; x < x1; ++x) {
      const float dx = (x + 0.5f) - centre.x;
      const float q = 1.0f - (dx * dx + dy * dy) * inv;
      if (q > 0) row[x] += q * q;
    }
  }
  for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
    for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) tiles_[size_t(ty) * tilesX_ + tx] = 1;
  if (touched_.empty()) {
    touched_ = {x0, y0, x1, y1};
  } else {
    touched_ = {std::min(touched_.x0, x0), std::min(touched_.y0, y0), std::max(touched_.x1, x1),
                std::max(touched_.y1, y1)};
  }
}

std::vector<CellRect> LiquidField::Runs() const {
  std::vector<CellRect> runs;
  if (touched_.empty()) return runs;
  for (int ty = touched_.y0 / kTile; ty <= (touched_.y1 - 1) / kTile; ++ty) {
    const uint8_t* row = tiles_.data() + size_t(ty) * tilesX_;
    for (int tx = touched_.x0 / kTile; tx <= (touched_.x1 - 1) / kTile; ++tx) {
      if (!row[tx]) continue;
      const int start = tx;
      while (tx + 1 < tilesX_ && row[tx + 1]) ++tx;
      runs.push_back({start * kTile, ty * kTile, std::min(width_, (tx + 1) * kTile),
                      std::min(height_, (ty + 1) * kTile)});
    }
  }
  return runs;
}

void LiquidField::Shade(const LiquidLook& look, const CellRect& r,
                        std::vector<uint32_t>& out) const {
  out.resize(size_t(std::max(r.width(), 0)) * size_t(std::max(r.height(), 0)));
  const uint32_t clear = Argb({look.edge.r, look.edge.g, look.edge.b, 0});
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return cells_[size_t(y) * width_ + x];
  };
  size_t i = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    const float* row = cells_.data() + size_t(y) * width_;
    // Rows and columns away from the grid's edge read their neighbours directly.
    const bool innerRow = y > 0 && y + 1 < height_;
    for (int x = r.x0; x < r.x1; ++x, ++i) {
      const float d = row[x];
      if (d <= 0) {
        out[i] = clear;
        continue;
      }
      // How far inside the surface, in cells: the density's distance from the cut over
      // its slope, which keeps the rim one width whether the liquid is a drop or a pool.
      float gx, gy;
      if (innerRow && x > 0 && x + 1 < width_) {
        gx = (row[x + 1] - row[x - 1]) * 0.5f;
        gy = (row[x + width_] - row[x - width_]) * 0.5f;
      } else {
        gx = (at(x + 1, y) - at(x - 1, y)) * 0.5f;
        gy = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
      }
      const float slope = std::sqrt(gx * gx + gy * gy);
      const float inside = slope > 1e-6f ? (d - kSurface) / slope : (d >= kSurface ? 1e6f : -1e6f);
      const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      if (coverage <= 0) {
        out[i] = clear;
        continue;
      }
      const float toFill = std::clamp((inside - kRim) / kRimBlend, 0.0f, 1.0f);
      Rgba8 c = Lerp(look.edge, look.fill, toFill);
      // Where the surface faces up (the liquid lies below: the density grows downwards), a
      // light line just under the rim catches the light, as on a glass of water or a drop.
      const float below = inside - kRim - kRimBlend;
      if (below >= 0 && below < kShine && gy > 0.6f * slope) c = Lerp(c, kShineColour, 0.35f);
      c.a = static_cast<uint8_t>(std::lround(c.a * coverage));
      out[i] = Argb(c);
    }
  }
}

}  // namespace pourly
