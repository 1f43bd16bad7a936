#include "platform/render/internal/sdl_sprite_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pourly {

namespace {

// Cut points across one axis: where on the quad (0..1) and where in the texture (0..1).
struct Cut {
  float at, tex;
};

// Three spans (fixed start, stretched middle, fixed end) when the sprite has insets.
std::vector<Cut> Cuts(float shownPixels, float nativeUnits, float startUnits, float endUnits,
                      float pixelsPerUnit) {
  if (startUnits <= 0 && endUnits <= 0) return {{0, 0}, {1, 1}};
  float start = startUnits * pixelsPerUnit, end = endUnits * pixelsPerUnit;
  if (start + end > shownPixels && start + end > 0) {
    float k = shownPixels / (start + end);
    start *= k;
    end *= k;
  }
  float s = shownPixels > 0 ? start / shownPixels : 0, e = shownPixels > 0 ? end / shownPixels : 0;
  return {{0, 0}, {s, startUnits / nativeUnits}, {1 - e, 1 - endUnits / nativeUnits}, {1, 1}};
}

// Drops the part of the columns right of `fill`.
void CutAtFill(std::vector<Cut>& cols, float fill) {
  if (fill >= 1) return;
  std::vector<Cut> out{cols.front()};
  for (size_t i = 1; i < cols.size(); ++i) {
    if (cols[i].at < fill) {
      out.push_back(cols[i]);
      continue;
    }
    const Cut& a = cols[i - 1];
    float t = cols[i].at > a.at ? (fill - a.at) / (cols[i].at - a.at) : 0;
    out.push_back({fill, a.tex + (cols[i].tex - a.tex) * t});
    break;
  }
  cols = std::move(out);
}

void EmitGrid(Geometry& g, const ScreenQuad& quad, const std::vector<Cut>& cols,
              const std::vector<Cut>& rows, Rgba8 color) {
  // Upright quads cut into slices meet on whole pixels: the software renderer
  // can leave a hairline between triangles that share a fractional edge.
  bool upright = quad.topLeft.y == quad.topRight.y && quad.topLeft.x == quad.bottomLeft.x;
  bool sliced = cols.size() > 2 || rows.size() > 2;
  auto at = [&](float u, float v) {
    Vec2 p = quad.At(u, v);
    return upright && sliced ? Vec2{std::round(p.x), std::round(p.y)} : p;
  };
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (size_t c = 0; c + 1 < cols.size(); ++c) {
      if (cols[c + 1].at <= cols[c].at || rows[r + 1].at <= rows[r].at) continue;
      const Cut &x0 = cols[c], &x1 = cols[c + 1], &y0 = rows[r], &y1 = rows[r + 1];
      g.AddQuad({at(x0.at, y0.at), at(x1.at, y0.at), at(x1.at, y1.at), at(x0.at, y1.at)},
                {{x0.tex, y0.tex}, {x1.tex, y0.tex}, {x1.tex, y1.tex}, {x0.tex, y1.tex}}, color);
    }
  }
}

}  // namespace

namespace {

bool Upright(const ScreenQuad& q) {
  return q.topLeft.y == q.topRight.y && q.topLeft.x == q.bottomLeft.x &&
         q.topLeft.x < q.topRight.x && q.topLeft.y < q.bottomLeft.y;
}

// Upright and in the sprite's own shape: a raster of exactly that many pixels,
// placed on whole pixels, so the renderer copies it without scaling.
bool DrawExact(SdlBatch& batch, SdlSpriteCache& cache, const std::string& name,
               const ScreenQuad& quad, Vec2 native, Rgba8 color, float fill) {
  float w = quad.width(), h = quad.height();
  if (!Upright(quad) || std::abs(w - h * native.x / native.y) > 1.5f) return false;
  const auto* raster =
      cache.GetExact(name, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
  if (!raster) return false;
  Vec2 centre = quad.At(0.5f, 0.5f);
  Vec2 min{std::round(centre.x - raster->width * 0.5f),
           std::round(centre.y - raster->height * 0.5f)};
  ScreenQuad placed =
      ScreenQuad::Rect(min, min + Vec2{float(raster->width), float(raster->height)});
  float cut = std::round(fill * raster->width) / raster->width;
  EmitGrid(batch.For(raster->texture), placed, {{0, 0}, {cut, cut}}, {{0, 0}, {1, 1}}, color);
  return true;
}

}  // namespace

bool DrawSprite(SdlBatch& batch, SdlSpriteCache& cache, const std::string& name,
                const ScreenQuad& quad, Rgba8 color, float fill) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  Vec2 native = cache.NativeSize(name);
  if (native.x <= 0 || native.y <= 0) return false;
  float w = quad.width(), h = quad.height();
  if (w < 0.5f || h < 0.5f || fill <= 0 || color.a == 0) return true;
  auto slices = cache.Slices(name);
  if (!slices && DrawExact(batch, cache, name, quad, native, color, fill)) return true;
  // Stretchable sprites keep their corners at the smaller of the two scales;
  // others are rasterised to cover the quad and scaled down into it.
  float sx = w / native.x, sy = h / native.y;
  float pixelsPerUnit = slices ? std::min(sx, sy) : std::max(sx, sy);
  const auto* raster = cache.Get(name, pixelsPerUnit);
  if (!raster) return false;
  SpriteSlices s = slices.value_or(SpriteSlices{});
  auto cols = Cuts(w, native.x, s.left, s.right, pixelsPerUnit);
  auto rows = Cuts(h, native.y, s.top, s.bottom, pixelsPerUnit);
  CutAtFill(cols, fill);
  EmitGrid(batch.For(raster->texture), quad, cols, rows, color);
  return true;
}

void DrawColorQuad(SdlBatch& batch, const ScreenQuad& quad, Rgba8 color, float fill) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0 || color.a == 0) return;
  std::vector<Cut> cols{{0, 0}, {fill, fill}}, rows{{0, 0}, {1, 1}};
  EmitGrid(batch.For(nullptr), quad, cols, rows, color);
}

}  // namespace pourly
