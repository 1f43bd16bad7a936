#pragma once
// SVG sprites from assets/sprites, rasterised with SDL_image at the size they
// are shown and kept as textures. Sizes go up in small steps (about 9%), so a
// sprite that grows or shrinks on screen reuses a few rasters instead of
// rasterising every frame; drawing scales the nearest step down a little.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pourly {

// How far a stretchable sprite's corners reach in, in its own viewBox units.
struct SpriteSlices {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class SdlSpriteCache {
 public:
  struct Raster {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int lastUsed = 0;
  };

  SdlSpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesDir);
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  // The sprite at its own aspect with at least `pixelsPerUnit` pixels per viewBox
  // unit; null when the file is missing or unreadable (logged once).
  const Raster* Get(const std::string& name, float pixelsPerUnit);
  // The sprite rasterised to fit exactly width x height pixels (its own aspect,
  // so one side may come out a pixel short): drawn 1:1, which the software
  // renderer copies fastest. Null when the sprite already has its fill of
  // exact sizes (it is changing size; use Get) or cannot be read.
  const Raster* GetExact(const std::string& name, int width, int height);
  // The viewBox size; {0, 0} when the sprite cannot be read.
  Vec2 NativeSize(const std::string& name);
  // The sprite's own nine-slice corners (SvgSlices); none: it scales as a whole.
  std::optional<SpriteSlices> Slices(const std::string& name);

  // "name@faded": the sprite at half opacity, baked into its rasters, because
  // software blending is slower with a colour modulation than without.
  static std::string Faded(const std::string& name) { return name + "@faded"; }

  // Shapes the drawers make themselves, white so that a tint colours them:
  // "@box" (rounded corners, nine-sliced) and "@capsule" (round ends).
  static constexpr const char* kBox = "@box";
  static constexpr const char* kCapsule = "@capsule";

  // Called once per frame; rasters unused for a while are let go.
  void NextFrame();
  void Clear();
  int rasterisations() const { return rasterisations_; }
  size_t rasterCount() const;

 private:
  struct Source {
    bool ok = false;
    std::string svg;
    Vec2 size{};
    std::optional<SpriteSlices> slices;
    float alpha = 1;                                      // opacity baked into the rasters
    std::map<std::tuple<int, int, int>, Raster> rasters;  // by size step, or exact size
  };
  using RasterKey = std::tuple<int, int, int>;
  Source& Load(const std::string& name);
  const Raster* Find(const std::string& name, Source& s, RasterKey key, int w, int h);
  void AddShape(const std::string& name, std::string svg);

  SDL_Renderer* renderer_;
  std::filesystem::path dir_;
  std::map<std::string, Source, std::less<>> sources_;
  int frame_ = 0;
  int rasterisations_ = 0;
};

// Reads width/height from an SVG's viewBox (or its width and height); {0, 0} if none.
Vec2 SvgNativeSize(const std::string& svg);
// How far in a stretchable sprite's corners reach, for nine-slice drawing: its root element's
// data-slices="LEFT TOP RIGHT BOTTOM", in the units of its viewBox; none when it has none.
std::optional<SpriteSlices> SvgSlices(const std::string& svg);

}  // namespace pourly
