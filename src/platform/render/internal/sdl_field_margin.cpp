/*
 * Fills whatever the field leaves open of the view by appending shapes to the caller's geometry.
 * Bands go in first, each followed by its bubbles, and the shadow strips last, so that they blend
 * over both. No state is kept between calls: equal sizes give the same pattern each frame.
 */
#include "platform/render/internal/sdl_field_margin.h"

#include <algorithm>
#include <cmath>

namespace pourly {
namespace {

Rgba8 Shade(Rgba8 c, float k, uint8_t alpha = 255) {
  auto f = [k](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
  return {f(c.r), f(c.g), f(c.b), alpha};
}

// Bubbles on a loose grid, nudged by a fixed pattern so they do not line up.
void AddBubbles(Geometry& g, PixelRect band, float unit, Rgba8 color) {
  if (band.max.x - band.min.x < 1 || band.max.y - band.min.y < 1) return;
  const float step = unit * 1.6f;
  int i = 0;
  for (float y = band.min.y + step / 2; y < band.max.y; y += step)
    for (float x = band.min.x + step / 2; x < band.max.x; x += step, ++i) {
      const float jx = std::sin(i * 12.9898f) * 0.3f, jy = std::cos(i * 78.233f) * 0.3f;
      const float r = unit * (0.12f + 0.1f * std::fabs(std::sin(i * 3.7f)));
      Vec2 c{x + jx * step, y + jy * step};
      // A bubble that would cross the band's edge is skipped whole, so none spills onto the field.
      if (c.x - r > band.min.x && c.x + r < band.max.x && c.y - r > band.min.y &&
          c.y + r < band.max.y)
        g.AddDisc(c, r, color);
    }
}

}  // namespace

void AddFieldMargins(Geometry& g, PixelRect field, PixelRect view, Rgba8 background) {
  PixelRect f{{std::max(field.min.x, view.min.x), std::max(field.min.y, view.min.y)},
              {std::min(field.max.x, view.max.x), std::min(field.max.y, view.max.y)}};
  const bool left = f.min.x - view.min.x >= 1, right = view.max.x - f.max.x >= 1;
  const bool top = f.min.y - view.min.y >= 1, bottom = view.max.y - f.max.y >= 1;
  if (!left && !right && !top && !bottom) return;
  const Rgba8 table = Shade(background, 0.72f);
  const Rgba8 bubble = Shade(background, 0.86f, 150);
  // A 900 x 1600 field gives a unit of 100: bubbles about 160 pixels apart, radii 12 to 22.
  const float unit = std::max(8.0f, std::min(f.max.x - f.min.x, f.max.y - f.min.y) / 9);
  // Side bands take the view's full height, top and bottom only the field's width, so no corner is
  // painted twice.
  PixelRect bands[4] = {{view.min, {f.min.x, view.max.y}},
                        {{f.max.x, view.min.y}, view.max},
                        {{f.min.x, view.min.y}, {f.max.x, f.min.y}},
                        {{f.min.x, f.max.y}, {f.max.x, view.max.y}}};
  const bool shown[4] = {left, right, top, bottom};
  for (int i = 0; i < 4; ++i)
    if (shown[i]) {
      g.AddRect(bands[i].min, bands[i].max, table);
      AddBubbles(g, bands[i], unit, bubble);
    }
  // The field's shadow: a few see-through strips growing out of each open edge.
  const float s = unit * 0.12f;
  // The strips overlap: with s = 12 they reach 12, 24 and 36 pixels out at alpha 72, 48 and 24, so
  // the shadow is darkest at the field's edge.
  for (int k = 1; k <= 3; ++k) {
    const Rgba8 shadow{0, 0, 0, static_cast<uint8_t>(24 * (4 - k))};
    const float d = s * k;
    if (left) g.AddRect({f.min.x - d, f.min.y}, {f.min.x, f.max.y}, shadow);
    if (right) g.AddRect({f.max.x, f.min.y}, {f.max.x + d, f.max.y}, shadow);
    if (top) g.AddRect({f.min.x, f.min.y - d}, {f.max.x, f.min.y}, shadow);
    if (bottom) g.AddRect({f.min.x, f.max.y}, {f.max.x, f.max.y + d}, shadow);
  }
}

}  // namespace pourly
