/*
 * Loads SVG sprites on first use and keeps textures of them at the sizes asked for. Get chooses a
 * stepped scale and GetExact a fixed size; both take their source from Load and pass a key to
 * Find, which returns the cached raster or makes one. Find stamps rasters with the frame count
 * that NextFrame advances, and NextFrame destroys those left unused too long. A returned Raster
 * pointer therefore lasts only until NextFrame or Clear removes its entry.
 */
#include "platform/render/sdl_sprite_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/log.h"

namespace pourly {

namespace {

constexpr float kStepsPerOctave = 8;
constexpr int kMaxRasterSide = 4096;
constexpr int kUnusedFrames = 600;   // about ten seconds
// Far above the steps StepFor gives for finite scales (1024 at most), so exact and stepped keys
// cannot clash.
constexpr int kExactStep = 1 << 20;  // marks rasters made at an exact size
constexpr int kMaxExactSizes = 8;

int StepFor(float pixelsPerUnit) {
  // Rounds up to the next eighth of an octave: 100 pixels per unit gives 53.15, so step 54, a
  // scale of about 107.6. The small subtraction keeps a scale that sits on a step from moving up
  // one through float error, and the lower bound keeps zero and negatives out of the logarithm.
  return static_cast<int>(
      std::ceil(std::log2(std::max(pixelsPerUnit, 1e-3f)) * kStepsPerOctave - 1e-4f));
}
float ScaleOf(int step) {
  return std::exp2(static_cast<float>(step) / kStepsPerOctave);
}

}  // namespace

Vec2 SvgNativeSize(const std::string& svg) {
  std::smatch m;
  static const std::regex tag("<svg[^>]*>");
  if (!std::regex_search(svg, m, tag)) return {};
  // Copied out because m is reused below, and so that attributes of inner elements cannot match.
  std::string head = m.str();
  static const std::regex viewBox(
      R"re(viewBox\s*=\s*"\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([\d.eE]+)[\s,]+([\d.eE]+)\s*")re");
  if (std::regex_search(head, m, viewBox)) return {std::stof(m[3]), std::stof(m[4])};
  // The leading whitespace keeps "stroke-width" from matching as "width". Without a closing quote
  // in the pattern, a unit after the number is ignored.
  static const std::regex width(R"re(\swidth\s*=\s*"([\d.]+))re"),
      height(R"re(\sheight\s*=\s*"([\d.]+))re");
  std::smatch mw, mh;
  if (std::regex_search(head, mw, width) && std::regex_search(head, mh, height))
    return {std::stof(mw[1]), std::stof(mh[1])};
  return {};
}

std::optional<SpriteSlices> SvgSlices(const std::string& svg) {
  std::smatch m;
  static const std::regex tag("<svg[^>]*>");
  if (!std::regex_search(svg, m, tag)) return std::nullopt;
  const std::string head = m.str();
  // All four numbers must be present and unsigned; otherwise the sprite counts as having no
  // slices.
  static const std::regex slices(
      R"re(\sdata-slices\s*=\s*"\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*")re");
  if (!std::regex_search(head, m, slices)) return std::nullopt;
  return SpriteSlices{std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
}

std::optional<SpriteSlices> SdlSpriteCache::Slices(const std::string& name) {
  return Load(name).slices;
}

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesDir)
    : renderer_(renderer), dir_(std::move(spritesDir)) {
  // Registered up front, so Load finds the shapes by name and does not look for files.
  AddShape(kBox,
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96")"
           R"( data-slices="24 24 24 24">)"
           R"(<rect x="0" y="0" width="96" height="96" rx="24" fill="#FFFFFF"/></svg>)");
  // The side slices equal the corner radius of 48, so the round ends keep their shape and only the
  // middle stretches.
  AddShape(kCapsule,
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="192" height="96" viewBox="0 0 192 96")"
           R"( data-slices="48 0 48 0">)"
           R"(<rect x="0" y="0" width="192" height="96" rx="48" fill="#FFFFFF"/></svg>)");
}

void SdlSpriteCache::AddShape(const std::string& name, std::string svg) {
  Source& s = sources_[name];
  s.svg = std::move(svg);
  s.size = SvgNativeSize(s.svg);
  s.slices = SvgSlices(s.svg);
  s.ok = true;
}

SdlSpriteCache::~SdlSpriteCache() {
  Clear();
}

void SdlSpriteCache::Clear() {
  // Only textures go; the SVG text and the record of failed sprites stay, so the next Get
  // rasterises again without reading the file.
  for (auto& [name, source] : sources_) {
    for (auto& [step, raster] : source.rasters) SDL_DestroyTexture(raster.texture);
    source.rasters.clear();
  }
}

size_t SdlSpriteCache::rasterCount() const {
  size_t n = 0;
  for (auto& [name, source] : sources_) n += source.rasters.size();
  return n;
}

SdlSpriteCache::Source& SdlSpriteCache::Load(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return it->second;
  if (name.size() > 6 && name.ends_with("@faded")) {
    // A copy of the plain sprite, whose raster entries are dropped at once: their textures belong
    // to the original and would otherwise be destroyed twice.
    Source faded = Load(name.substr(0, name.size() - 6));
    faded.rasters.clear();
    faded.alpha = 0.5f;
    return sources_[name] = std::move(faded);
  }
  // The entry is made before the file is opened, so a failure stays recorded with ok false and is
  // neither retried nor logged again.
  Source& s = sources_[name];
  auto path = dir_ / (name + ".svg");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("sprite not found: " + path.string());
    return s;
  }
  std::stringstream text;
  text << in.rdbuf();
  s.svg = text.str();
  s.size = SvgNativeSize(s.svg);
  s.slices = SvgSlices(s.svg);
  if (s.size.x <= 0 || s.size.y <= 0) {
    Log::Error("sprite has no viewBox or size: " + path.string());
    return s;
  }
  s.ok = true;
  return s;
}

Vec2 SdlSpriteCache::NativeSize(const std::string& name) {
  return Load(name).size;
}

const SdlSpriteCache::Raster* SdlSpriteCache::Get(const std::string& name, float pixelsPerUnit) {
  Source& s = Load(name);
  if (!s.ok) return nullptr;
  int step = StepFor(pixelsPerUnit);
  // Limits the longer side to 4096 pixels. A 96-unit sprite allows a scale of 42.67, so the loop
  // stops at step 43 and gives 3984 pixels; the bound of -64 ends it for enormous sprites.
  float maxScale = kMaxRasterSide / std::max(s.size.x, s.size.y);
  while (step > -64 && ScaleOf(step) > maxScale) --step;
  float scale = ScaleOf(step);
  return Find(name, s, {step, 0, 0}, static_cast<int>(std::lround(s.size.x * scale)),
              static_cast<int>(std::lround(s.size.y * scale)));
}

const SdlSpriteCache::Raster* SdlSpriteCache::GetExact(const std::string& name, int width,
                                                       int height) {
  Source& s = Load(name);
  if (!s.ok || width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide)
    return nullptr;
  RasterKey key{kExactStep, width, height};
  // The limit applies to new sizes only; an exact size already cached is still returned when the
  // sprite has all eight.
  if (!s.rasters.count(key)) {
    int exact = 0;
    for (auto& [k, r] : s.rasters) exact += std::get<0>(k) == kExactStep;
    if (exact >= kMaxExactSizes) return nullptr;
  }
  return Find(name, s, key, width, height);
}

const SdlSpriteCache::Raster* SdlSpriteCache::Find(const std::string& name, Source& s,
                                                   RasterKey key, int w, int h) {
  auto it = s.rasters.find(key);
  if (it != s.rasters.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
  // A tiny scale can round a side to 0, hence the minimum of one pixel.
  SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, std::max(1, w), std::max(1, h));
  SDL_RWclose(rw);
  SDL_Surface* surface =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(loaded);
  if (!surface) {
    Log::Error("cannot rasterise sprite " + name + ": " + IMG_GetError());
    // Stops further attempts at any size, including rasters already cached. A failed texture
    // further down leaves ok set, so that is tried again on the next call.
    s.ok = false;
    return nullptr;
  }
  if (s.alpha < 1) {
    for (int y = 0; y < surface->h; ++y) {
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        // Rounds to nearest, so full alpha 255 at half opacity becomes 128; the colour bits stay
        // as they are.
        auto a = static_cast<Uint32>((row[x] >> 24) * s.alpha + 0.5f);
        row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
      }
    }
  }
  // Opaque art (the backgrounds) is copied without blending: much cheaper in software.
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  // The size comes from the surface, which may be smaller than asked, and must be read before the
  // surface is freed.
  Raster raster{texture, surface->w, surface->h, frame_};
  SDL_FreeSurface(surface);
  if (!texture) {
    Log::Error("cannot make a texture of sprite " + name + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  ++rasterisations_;
  return &s.rasters.emplace(key, raster).first->second;
}

void SdlSpriteCache::NextFrame() {
  ++frame_;
  // The sweep runs every 60 frames, so an unused raster goes 601 to 660 frames after its last use.
  if (frame_ % 60 != 0) return;
  for (auto& [name, source] : sources_) {
    for (auto it = source.rasters.begin(); it != source.rasters.end();) {
      if (frame_ - it->second.lastUsed > kUnusedFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = source.rasters.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace pourly
