/*
 * Draw gathers the enabled sprites, lines and particle systems, sorts them by sorting order and
 * maps their world positions to output pixels through one affine map. A first pass over the sorted
 * items hands each liquid sprite to the liquid drawer; a second pass draws everything in order, so
 * all drops are registered before any liquid is painted. The other items are queued in the shared
 * batch, which is flushed before each liquid draw and once at the end to keep the layers in order.
 */
#include "platform/render/sdl_world_drawer.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/internal/sdl_field_margin.h"
#include "platform/render/internal/sdl_sprite_draw.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace pourly {

namespace {

enum class ItemKind { Sprite, Line, Particles };

struct Item {
  int order;
  ItemKind kind;
  Component* component;
  // Stays -1 for anything that is not a drop; the drawing pass takes 0 and above as an index into
  // the liquid drawer.
  int liquid = -1;  // the liquid a drop belongs to
};

Rgba8 Tint(Color a, Color b) {
  return ToRgba8({a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a});
}

// Compares the box around all four corners, since in a turned or flipped quad any corner can be
// the outermost. A quad that just touches the edge still counts as inside.
bool Outside(const ScreenQuad& q, const Viewport& v) {
  float minX = std::min({q.topLeft.x, q.topRight.x, q.bottomLeft.x, q.bottomRight.x});
  float maxX = std::max({q.topLeft.x, q.topRight.x, q.bottomLeft.x, q.bottomRight.x});
  float minY = std::min({q.topLeft.y, q.topRight.y, q.bottomLeft.y, q.bottomRight.y});
  float maxY = std::max({q.topLeft.y, q.topRight.y, q.bottomLeft.y, q.bottomRight.y});
  return maxX < v.x || maxY < v.y || minX > v.x + v.width || minY > v.y + v.height;
}

// The quad turned upright about its centre and scaled by k.
ScreenQuad Upright(const ScreenQuad& q, float k = 1) {
  // The middle of a diagonal is the centre however the quad is turned, so the picture stays in
  // place.
  Vec2 centre = (q.topLeft + q.bottomRight) * 0.5f;
  Vec2 half{q.width() * 0.5f * k, q.height() * 0.5f * k};
  return ScreenQuad::Rect(centre - half, centre + half);
}

// A drop's own radius as a share of its sprite's half width: the solid core of the drop art.
constexpr float kDropCore = 0.75f;

}  // namespace

WorldToOutput WorldToOutput::For(const Camera& camera, const Vec2& centre, const ScreenView& view) {
  auto map = [&](Vec2 w) {
    return view.ToOutput(Camera::WorldToScreen(w, centre, camera.orthographicSize, view.screenWidth,
                                               view.screenHeight));
  };
  // Three mapped points give the whole map: the centre and one unit along each axis. The origin is
  // then moved back to world zero. With the centre at x = 2 mapped to 400 and 100 pixels per unit,
  // the origin is 200, and world x = 3 lands on 500.
  Vec2 o = map(centre);
  Vec2 x = map(centre + Vec2{1, 0}) - o, y = map(centre + Vec2{0, 1}) - o;
  return {o - x * centre.x - y * centre.y, x, y};
}

void SdlWorldDrawer::Draw(Engine& engine, const ScreenView& view) {
  items_ = 0;
  Camera* camera = Camera::main();
  if (!camera) return;
  const Vec2 centre = camera->transform().position().xy();
  auto toOut = WorldToOutput::For(*camera, centre, view);
  {
    const Vec2 half{camera->orthographicSize * Camera::kFieldAspect, camera->orthographicSize};
    // World y points up and output y down, so the upper left corner takes plus half.y.
    Vec2 a = toOut(centre + Vec2{-half.x, half.y}), b = toOut(centre + Vec2{half.x, -half.y});
    const Viewport& v = view.viewport;
    AddFieldMargins(batch_.For(nullptr), {a, b},
                    {{float(v.x), float(v.y)}, {float(v.x + v.width), float(v.y + v.height)}},
                    ToRgba8(camera->backgroundColor));
  }

  // The type is matched exactly by its registry entry, which makes the static_casts below valid.
  const TypeInfo* spriteType = &TypeRegistry::Of<SpriteRenderer>();
  const TypeInfo* lineType = &TypeRegistry::Of<LineRenderer>();
  const TypeInfo* particleType = &TypeRegistry::Of<ParticleSystem>();
  std::vector<Item> items;
  for (Component* c : engine.FindObjectsOfType<Component>()) {
    const TypeInfo* t = &c->type();
    if (t != spriteType && t != lineType && t != particleType) continue;
    if (!c->enabled()) continue;
    if (t == spriteType)
      items.push_back({static_cast<SpriteRenderer*>(c)->sortingOrder, ItemKind::Sprite, c});
    else if (t == lineType)
      items.push_back({static_cast<LineRenderer*>(c)->sortingOrder, ItemKind::Line, c});
    else
      items.push_back({static_cast<ParticleSystem*>(c)->sortingOrder, ItemKind::Particles, c});
  }
  // Must be stable, or items of equal order could swap places: orders 2, 1, 1 for A, B, C give B,
  // C, A.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });
  // Includes items that are skipped later for being empty or out of view.
  items_ = static_cast<int>(items.size());

  std::vector<Vec2> points;
  auto quadOf = [&](const SpriteRenderer& r) {
    auto c = r.worldCorners();
    return ScreenQuad{toOut(c.topLeft), toOut(c.topRight), toOut(c.bottomRight),
                      toOut(c.bottomLeft)};
  };
  liquids_.Begin(view.viewport);
  // Taken by reference because the index from Add has to stay in the item for the second pass.
  for (Item& item : items) {
    if (item.kind != ItemKind::Sprite) continue;
    auto* r = static_cast<SpriteRenderer*>(item.component);
    if (!r->liquid) continue;
    ScreenQuad q = Upright(quadOf(*r));
    Vec2 centre = (q.topLeft + q.bottomRight) * 0.5f;
    // Only the centre and radius of a drop are passed on: a quad 40 pixels wide has a half width
    // of 20 and a core radius of 15.
    item.liquid = liquids_.Add(r->sprite.name, ToRgba8(r->color), item.order, centre,
                               q.width() * 0.5f * kDropCore);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.liquid >= 0) {
      // Quads queued so far belong under the liquid, so they must be sent out before it is drawn.
      batch_.Flush();
      liquids_.Draw(item.liquid);
    } else if (item.kind == ItemKind::Sprite) {
      auto* r = static_cast<SpriteRenderer*>(item.component);
      if (r->sprite.empty()) continue;
      ScreenQuad q = quadOf(*r);
      // Upright rebuilds the rectangle and would lose a flip, so the flip comes after it.
      if (r->upright) q = Upright(q);
      if (r->flipX) q = q.FlippedX();
      if (Outside(q, view.viewport)) continue;
      DrawSprite(batch_, sprites_, r->sprite.name, q, ToRgba8(r->color));
    } else if (item.kind == ItemKind::Line) {
      auto* l = static_cast<LineRenderer*>(item.component);
      if (l->points.empty()) continue;
      // White leaves the line's own colours unchanged when it has no material.
      Color tint = l->sharedMaterial ? l->sharedMaterial->color() : Color::White();
      points.clear();
      for (Vec2 p : l->WorldPoints()) points.push_back(toOut(p));
      // Line widths are in world units: 0.1 at 50 pixels per unit is 5 pixels.
      float k = toOut.pixelsPerUnit();
      batch_.For(nullptr).AddPolyline(points, l->startWidth * k, l->endWidth * k,
                                      Tint(l->startColor, tint), Tint(l->endColor, tint));
    } else {
      auto* ps = static_cast<ParticleSystem*>(item.component);
      for (const Particle& p : ps->particles()) {
        // Each particle is a square of side `size` centred on its position, without rotation.
        Vec2 h{p.size * 0.5f, p.size * 0.5f};
        ScreenQuad q{toOut(p.position + Vec2{-h.x, h.y}), toOut(p.position + h),
                     toOut(p.position + Vec2{h.x, -h.y}), toOut(p.position - h)};
        if (ps->sprite.empty())
          DrawColorQuad(batch_, q, ToRgba8(p.color));
        else
          DrawSprite(batch_, sprites_, ps->sprite.name, q, ToRgba8(p.color));
      }
    }
  }
  batch_.Flush();
}

}  // namespace pourly
