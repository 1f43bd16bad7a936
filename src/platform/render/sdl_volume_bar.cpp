// The volume bar a change of the media volume shows for a moment, the desktop's stand-in for
// a phone's volume panel.
#include <algorithm>
#include <string>

#include "platform/render/sdl_scene_drawer.h"

namespace pourly {
namespace {

Rgba8 Faded(Rgba8 c, float opacity) {
  c.a = static_cast<uint8_t>(c.a * std::clamp(opacity, 0.0f, 1.0f));
  return c;
}

}  // namespace

void SdlSceneDrawer::DrawVolumeBar(int level, int maxLevel, float opacity, const ScreenView& view) {
  if (maxLevel <= 0 || opacity <= 0) return;
  level = std::clamp(level, 0, maxLevel);
  // Sized to the game's screen, so it looks the same in every window size.
  const float k = view.scale() * static_cast<float>(view.screenWidth) / 540.0f;
  const float segW = 7 * k, gap = 3 * k, tallest = 30 * k, pad = 12 * k, icon = 26 * k;
  const float numberW = 30 * k;
  const float width = pad + icon + pad + maxLevel * (segW + gap) - gap + pad + numberW + pad;
  const float height = tallest + 2 * pad;
  const Vec2 origin{view.viewport.x + (view.viewport.width - width) / 2, view.viewport.y + 18 * k};

  Geometry& g = batch_.For(nullptr);
  g.AddRoundedRect(origin, origin + Vec2{width, height}, 10 * k, Faded({20, 28, 44, 250}, opacity));

  // The speaker: a small box and its cone, silent (struck through) at level 0.
  const Rgba8 lit = Faded({120, 205, 255, 255}, opacity);
  const Rgba8 dim = Faded({80, 92, 112, 255}, opacity);
  const Vec2 c{origin.x + pad, origin.y + pad + tallest / 2};
  g.AddRect({c.x, c.y - 5 * k}, {c.x + 8 * k, c.y + 5 * k}, level ? lit : dim);
  const Vec2 cone[4] = {{c.x + 8 * k, c.y - 5 * k},
                        {c.x + 20 * k, c.y - 13 * k},
                        {c.x + 20 * k, c.y + 13 * k},
                        {c.x + 8 * k, c.y + 5 * k}};
  g.AddQuad(cone, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, level ? lit : dim);
  if (level == 0) {
    const float t = 1.5f * k;
    const Vec2 strike[4] = {{c.x - t, c.y - 13 * k},
                            {c.x + t, c.y - 13 * k},
                            {c.x + 24 * k + t, c.y + 13 * k},
                            {c.x + 24 * k - t, c.y + 13 * k}};
    g.AddQuad(strike, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Faded({240, 110, 100, 255}, opacity));
  }

  // One segment per level, rising to the right like a phone's volume steps.
  float x = origin.x + pad + icon + pad;
  const float bottom = origin.y + pad + tallest;
  for (int i = 1; i <= maxLevel; ++i) {
    const float h = tallest * (0.3f + 0.7f * static_cast<float>(i) / maxLevel);
    g.AddRoundedRect({x, bottom - h}, {x + segW, bottom}, 2 * k, i <= level ? lit : dim);
    x += segW + gap;
  }

  const int px = static_cast<int>(18 * k);
  if (const auto* text =
          texts_.Get(std::to_string(level), px, 0, 0, TextAlign::Left, FontFace::Bold)) {
    const Vec2 a{x - gap + pad, origin.y + (height - static_cast<float>(text->height)) / 2};
    const Vec2 b = a + Vec2{float(text->width), float(text->height)};
    batch_.For(text->texture)
        .AddQuad({a, {b.x, a.y}, b, {a.x, b.y}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 Faded({235, 245, 255, 255}, opacity));
  }
  batch_.Flush();
}

}  // namespace pourly
