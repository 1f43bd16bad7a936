/*
 * Merges a frame's drops into liquid surfaces and draws each as textured quads. Begin sets the
 * viewport and cell size, Add groups drops by look and converts them to cells, and Draw turns one
 * group into field cells, pixels and quads. Begin has to come first in a frame, because Add scales
 * by the cell size it sets and the numbers Add returns hold only until the next Begin. The field,
 * pixel buffer and quad list are scratch that successive Draw calls share.
 */
#include "platform/render/sdl_liquid_drawer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pourly {

int SdlLiquidDrawer::CellPixels(int viewportHeight) {
  // A height of 1080 gives 2.25, so 2 pixels a cell. Below 240 the quotient rounds to 0, and the
  // lower bound of 1 keeps later divisions by the cell size valid.
  return std::max(1, static_cast<int>(std::lround(viewportHeight / 480.0)));
}

SdlLiquidDrawer::SdlLiquidDrawer(SDL_Renderer* renderer, LiquidLooks looks)
    : renderer_(renderer), looks_(std::move(looks)) {}

SdlLiquidDrawer::~SdlLiquidDrawer() {
  for (Target& t : targets_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

void SdlLiquidDrawer::Begin(const Viewport& viewport) {
  viewport_ = viewport;
  cell_ = CellPixels(viewport.height);
  liquids_.clear();
}

int SdlLiquidDrawer::Add(const std::string& sprite, Rgba8 tint, int order, Vec2 centre,
                         float radius) {
  // The order is part of the match, so equal sprites and tints at two sorting orders stay separate
  // liquids and do not merge.
  auto it = std::find_if(liquids_.begin(), liquids_.end(), [&](const Liquid& l) {
    return l.order == order && l.tint == tint && l.sprite == sprite;
  });
  if (it == liquids_.end()) {
    liquids_.push_back({sprite, tint, order, {}});
    it = liquids_.end() - 1;
  }
  const float k = 1.0f / static_cast<float>(cell_);
  // With the viewport at x = 100 and 2-pixel cells, a drop at x = 300 with radius 10 lands at cell
  // 100 with radius 5.
  it->drops.push_back({(centre - Vec2{float(viewport_.x), float(viewport_.y)}) * k, radius * k});
  return static_cast<int>(it - liquids_.begin());
}

SDL_Texture* SdlLiquidDrawer::TargetFor(int liquid, int width, int height) {
  if (targets_.size() <= size_t(liquid)) targets_.resize(size_t(liquid) + 1);
  Target& t = targets_[size_t(liquid)];
  // Slots go by liquid number, not look, so a texture may still hold another liquid's pixels from
  // an earlier frame.
  if (t.texture && t.width == width && t.height == height) return t.texture;
  if (t.texture) SDL_DestroyTexture(t.texture);
  t = {SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                         height),
       width, height};
  // A failed creation leaves a null texture in the slot, so the next call for it tries again.
  if (t.texture) {
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  return t.texture;
}

void SdlLiquidDrawer::Draw(int liquid) {
  if (liquid < 0 || size_t(liquid) >= liquids_.size()) return;
  Liquid& l = liquids_[size_t(liquid)];
  if (l.drawn) return;
  // Set before the early returns below, so a liquid with nothing to show or no texture is not
  // worked out again this frame.
  l.drawn = true;
  // Rounded up so a partial last cell is covered: 1081 pixels at 2 a cell make 541 cells.
  const int w = (viewport_.width + cell_ - 1) / cell_, h = (viewport_.height + cell_ - 1) / cell_;
  field_.Reset(w, h);
  for (const Drop& d : l.drops) field_.Splat(d.centre, d.radius);
  const CellRect& r = field_.touched();
  if (r.empty()) return;
  SDL_Texture* texture = TargetFor(liquid, w, h);
  if (!texture) return;
  LiquidLook look = looks_.For(l.sprite);
  look.fill = Multiply(look.fill, l.tint);
  look.edge = Multiply(look.edge, l.tint);
  // Every run into the texture first: updating it between copies would make SDL draw the
  // copies queued so far at once. Each run goes in with a cell around it: smooth scaling reads
  // the cells next to a copied run, which would otherwise still hold an older frame's liquid
  // and draw faint lines along the tile grid.
  const std::vector<CellRect> runs = field_.Runs();
  for (const CellRect& run : runs) {
    const CellRect padded{std::max(0, run.x0 - 1), std::max(0, run.y0 - 1), std::min(w, run.x1 + 1),
                          std::min(h, run.y1 + 1)};
    field_.Shade(look, padded, pixels_);
    const SDL_Rect src{padded.x0, padded.y0, padded.width(), padded.height()};
    SDL_UpdateTexture(texture, &src, pixels_.data(), padded.width() * 4);
  }
  // Then the whole liquid, every run of it, in one geometry call.
  quads_.Clear();
  const Vec2 texel{1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)};
  const Vec2 origin{float(viewport_.x), float(viewport_.y)};
  const auto k = static_cast<float>(cell_);
  // The quads cover the bare runs: a padding cell may belong to a neighbouring run, and drawing it
  // twice would blend the liquid over itself.
  for (const CellRect& run : runs) {
    const Vec2 a{float(run.x0), float(run.y0)}, b{float(run.x1), float(run.y1)};
    const Vec2 p0 = origin + a * k, p1 = origin + b * k;
    const Vec2 t0{a.x * texel.x, a.y * texel.y}, t1{b.x * texel.x, b.y * texel.y};
    quads_.AddQuad({p0, {p1.x, p0.y}, p1, {p0.x, p1.y}}, {t0, {t1.x, t0.y}, t1, {t0.x, t1.y}},
                   Rgba8{});
  }
  SDL_RenderGeometry(renderer_, texture,
                     reinterpret_cast<const SDL_Vertex*>(quads_.vertices.data()),
                     static_cast<int>(quads_.vertices.size()), quads_.indices.data(),
                     static_cast<int>(quads_.indices.size()));
  ++drawCalls_;
}

}  // namespace pourly
