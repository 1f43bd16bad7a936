/*
 * Builds triangle lists from flat shapes: each shape appends its vertices, then three indices per
 * triangle counted from the vertex total on entry, so shapes can be mixed freely in one list.
 * Discs and polylines soften their edges with a strip about one pixel wide that fades to zero
 * alpha. Rounded rectangles are pieced together from plain rectangles and corner fans, and
 * polylines end by calling the disc code at their points. Coordinates are taken as output pixels,
 * which the half-pixel edge offsets depend on.
 */
#include "platform/render/sdl_geometry.h"

#include <SDL2/SDL_render.h>

#include <algorithm>
#include <cstddef>

namespace pourly {

// The vertex array is read as SDL_Vertex without conversion, so a field added or moved in either
// type must stop the build here.
static_assert(sizeof(GeoVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(GeoVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(GeoVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

uint8_t Channel(float v) {
  // Clamping comes first, as casting an out-of-range float to a byte is undefined; adding 0.5
  // rounds to nearest, so 0.5 gives 128.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Rgba8 ToRgba8(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Rgba8 Multiply(Rgba8 a, Rgba8 b) {
  // Adding 127 rounds to nearest, and 255 acts as one: 200 times 255 gives 200 again, so a white
  // tint changes nothing.
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

int DiscSegments(float radiusPixels) {
  // A radius of 10 gives 7 + 8 = 15 sides; from about 75 pixels up the count stays at 64.
  return std::clamp(static_cast<int>(radiusPixels * 0.75f) + 8, 8, 64);
}

void Geometry::AddQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Rgba8 color) {
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i)
    vertices.push_back({corners[i].x, corners[i].y, color, uv[i].x, uv[i].y});
  // Two triangles share the diagonal from corner 0 to corner 2, which is why the corners must go
  // around the quad and not zigzag.
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Geometry::AddRect(Vec2 min, Vec2 max, Rgba8 color) {
  AddQuad({min, {max.x, min.y}, max, {min.x, max.y}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

void Geometry::AddDisc(Vec2 centre, float radius, Rgba8 color) {
  if (radius <= 0) return;
  // A solid core and a one-pixel ring fading out: smooth edges without multisampling.
  float inner = std::max(radius - 0.5f, 0.0f), outer = radius + 0.5f;
  // The rim keeps the colour and loses only alpha, so the fade doesn't drift towards black.
  Rgba8 clear = color;
  clear.a = 0;
  int n = DiscSegments(radius);
  int base = static_cast<int>(vertices.size());
  // The centre sits at base, followed by inner and outer pairs: inner point i is at base + 1 + 2i
  // and its outer partner comes right after it.
  vertices.push_back({centre.x, centre.y, color, 0, 0});
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
    Vec2 d{std::cos(a), std::sin(a)};
    vertices.push_back({centre.x + inner * d.x, centre.y + inner * d.y, color, 0, 0});
    vertices.push_back({centre.x + outer * d.x, centre.y + outer * d.y, clear, 0, 0});
  }
  for (int i = 0; i < n; ++i) {
    int in0 = base + 1 + 2 * i, out0 = in0 + 1;
    // The modulo joins the last sector to the first pair, so no closing vertices are needed.
    int in1 = base + 1 + 2 * ((i + 1) % n), out1 = in1 + 1;
    // One triangle fills the core of the sector and two fill its piece of the fading ring.
    for (int k : {base, in0, in1, in0, out0, out1, in0, out1, in1}) indices.push_back(k);
  }
}

void Geometry::AddRoundedRect(Vec2 min, Vec2 max, float radius, Rgba8 color) {
  float r = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
  if (max.x <= min.x || max.y <= min.y) return;
  if (r < 0.5f) return AddRect(min, max, color);
  // A full-height middle and two shortened sides leave just the corner squares open: 100 x 60 with
  // r = 20 gives a 60 x 60 middle and two 20 x 20 sides.
  AddRect({min.x + r, min.y}, {max.x - r, max.y}, color);
  AddRect({min.x, min.y + r}, {min.x + r, max.y - r}, color);
  AddRect({max.x - r, min.y + r}, {max.x, max.y - r}, color);
  // Quarter discs in the corners: nothing overlaps, so see-through colours stay even.
  const Vec2 centres[4] = {{max.x - r, max.y - r},
                           {min.x + r, max.y - r},
                           {min.x + r, min.y + r},
                           {max.x - r, min.y + r}};
  int n = std::max(2, DiscSegments(r) / 4);
  for (int q = 0; q < 4; ++q) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back({centres[q].x, centres[q].y, color, 0, 0});
    // A quarter arc is open, so n slices take n + 1 rim points, unlike the closed disc.
    for (int i = 0; i <= n; ++i) {
      // Quarter q starts at q right angles, so the order of centres must match: q = 0 sweeps from
      // +x to +y and belongs to the max corner.
      float a =
          1.5707963f * (static_cast<float>(q) + static_cast<float>(i) / static_cast<float>(n));
      vertices.push_back(
          {centres[q].x + r * std::cos(a), centres[q].y + r * std::sin(a), color, 0, 0});
    }
    for (int i = 0; i < n; ++i) {
      indices.push_back(base);
      indices.push_back(base + 1 + i);
      indices.push_back(base + 2 + i);
    }
  }
}

void Geometry::AddPolyline(std::span<const Vec2> points, float startWidth, float endWidth,
                           Rgba8 startColor, Rgba8 endColor) {
  if (points.empty()) return;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
  // Width and colour at each point, by the distance travelled along the line.
  std::vector<float> along(points.size(), 0.0f);
  for (size_t i = 1; i < points.size(); ++i)
    along[i] = along[i - 1] + Vec2::Distance(points[i - 1], points[i]);
  auto widthAt = [&](size_t i) {
    // A line whose points all coincide has no length and keeps its start width. Otherwise, with
    // widths 10 to 4, a point 30% along gets 8.2.
    float t = total > 0 ? along[i] / total : 0;
    return startWidth + (endWidth - startWidth) * t;
  };
  auto colorAt = [&](size_t i) {
    return Lerp(startColor, endColor, total > 0 ? along[i] / total : 0);
  };

  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], b = points[i + 1];
    Vec2 dir = (b - a).normalized();
    // Without a direction there is no normal to widen along; the points of a skipped segment still
    // get their discs below.
    if (dir == Vec2{}) continue;
    Vec2 normal{-dir.y, dir.x};
    float ha = widthAt(i) * 0.5f, hb = widthAt(i + 1) * 0.5f;
    Rgba8 ca = colorAt(i), cb = colorAt(i + 1), clearA = ca, clearB = cb;
    clearA.a = clearB.a = 0;
    // Across the segment: faded edge, solid core, faded edge (one pixel each side).
    const float offsets[4] = {1, 1, -1, -1};
    int base = static_cast<int>(vertices.size());
    // Each pass adds a pair, the a end then the b end. A width of 6 puts the pairs at +3.5, +2.5,
    // -2.5 and -3.5 pixels from the line.
    for (int side = 0; side < 4; ++side) {
      bool edge = side == 0 || side == 3;
      float da = edge ? ha + 0.5f : std::max(ha - 0.5f, 0.0f),
            db = edge ? hb + 0.5f : std::max(hb - 0.5f, 0.0f);
      Vec2 pa = a + normal * (da * offsets[side]), pb = b + normal * (db * offsets[side]);
      vertices.push_back({pa.x, pa.y, edge ? clearA : ca, 0, 0});
      vertices.push_back({pb.x, pb.y, edge ? clearB : cb, 0, 0});
    }
    for (int strip = 0; strip < 3; ++strip) {
      int s = base + 2 * strip;
      for (int k : {s, s + 1, s + 3, s, s + 3, s + 2}) indices.push_back(k);
    }
  }
  for (size_t i = 0; i < points.size(); ++i) AddDisc(points[i], widthAt(i) * 0.5f, colorAt(i));
}

}  // namespace pourly
