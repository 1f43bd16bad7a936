#pragma once
// Triangle lists for SDL_RenderGeometry: textured quads, discs and thick
// polylines with round joins and caps. Plain arithmetic, so it is checked
// without a window; the drawer hands the lists to SDL as they are.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace pourly {

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend constexpr bool operator==(Rgba8, Rgba8) = default;
};
Rgba8 ToRgba8(Color c);
Rgba8 Multiply(Rgba8 a, Rgba8 b);
// Inline: the liquid's shading blends colours for every pixel it covers.
inline Rgba8 Lerp(Rgba8 a, Rgba8 b, float t) {
  auto l = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::clamp(x + (y - x) * t + 0.5f, 0.0f, 255.0f));
  };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// Same layout as SDL_Vertex (checked where SDL is included).
struct GeoVertex {
  float x, y;
  Rgba8 color;
  float u, v;
};

// Enough sides for a circle of this radius in pixels to look round.
int DiscSegments(float radiusPixels);

class Geometry {
 public:
  std::vector<GeoVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }

  // Corners in order around the quad, with their texture coordinates.
  void AddQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Rgba8 color);
  // An axis-aligned rectangle in one colour (no texture).
  void AddRect(Vec2 min, Vec2 max, Rgba8 color);
  void AddDisc(Vec2 centre, float radius, Rgba8 color);
  // An upright rectangle with round corners (radius held to half the shorter side).
  void AddRoundedRect(Vec2 min, Vec2 max, float radius, Rgba8 color);
  // A line through `points` whose width and colour run from start to end along
  // its length; every point gets a disc, so joins and both ends are round.
  void AddPolyline(std::span<const Vec2> points, float startWidth, float endWidth, Rgba8 startColor,
                   Rgba8 endColor);
};

}  // namespace pourly
