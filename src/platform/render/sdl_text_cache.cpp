/*
 * Renders text to white textures with SDL_ttf and caches them by text, requested size, box,
 * alignment and face. On a miss, Get has FittingSize shrink the size until the text fits, then
 * renders at that size with the face's one font. Since Font resizes that shared font, it must be
 * called with the wanted size before any measuring or rendering. NextFrame drops texts not asked
 * for lately, which ends the life of their Rendered pointers.
 */
#include "platform/render/sdl_text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/core/log.h"

namespace pourly {

namespace {
constexpr int kUnusedFrames = 120;
constexpr int kMinPixelSize = 6;
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

SdlTextCache::~SdlTextCache() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (TTF_Font* f : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

// One font per face, resized as the text asks: fitting a text tries several sizes, and a font
// opened for each would stay open for the rest of the run.
TTF_Font* SdlTextCache::Font(FontFace face, int pixelSize) {
  const auto index = static_cast<size_t>(face);
  TTF_Font*& font = fonts_[index];
  if (!font) {
    if (!ttfReady_) return nullptr;
    const char* file = face == FontFace::Bold ? kBoldFont : kRegularFont;
    font = TTF_OpenFont(file, pixelSize);
    if (!font) {
      // One flag serves all faces, so only the first failure is logged, though opening is tried
      // again on each call.
      if (!reportedFontError_)
        Log::Error(std::string("cannot open the font ") + file + ": " + TTF_GetError());
      reportedFontError_ = true;
      return nullptr;
    }
    sizes_[index] = pixelSize;
  }
  // The size is recorded only when the change succeeds, so after a failure the next call tries
  // again.
  if (sizes_[index] != pixelSize && TTF_SetFontSize(font, pixelSize) == 0)
    sizes_[index] = pixelSize;
  return font;
}

int SdlTextCache::FittingSize(const std::string& text, int pixelSize, int maxWidth, int maxHeight,
                              FontFace face) {
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  int size = pixelSize;
  // From 40 the sizes tried are 40, 36, 32, 28, 25 and 22; the next, 19, is under the floor of 20
  // and is returned without being measured. A request of 6 or less is returned unchanged.
  for (int floor = std::max(kMinPixelSize, pixelSize / 2); size > floor; size = size * 9 / 10) {
    TTF_Font* font = Font(face, size);
    if (!font) return size;
    int widest = 0;
    for (size_t pos = 0; pos <= text.size();) {
      // The last line has no newline, so find gives npos and the minimum turns it into the text's
      // end; pos then passes the size and the loop stops.
      size_t end = std::min(text.find('\n', pos), text.size());
      int w = 0;
      if (end > pos) TTF_SizeUTF8(font, text.substr(pos, end - pos).c_str(), &w, nullptr);
      widest = std::max(widest, w);
      pos = end + 1;
    }
    // A limit of zero or less means none in that direction; the height may run over by a tenth
    // before the text shrinks.
    bool fitsWidth = maxWidth <= 0 || widest <= maxWidth;
    bool fitsHeight = maxHeight <= 0 || lines * TTF_FontLineSkip(font) <= maxHeight * 1.1;
    if (fitsWidth && fitsHeight) break;
  }
  return size;
}

const SdlTextCache::Rendered* SdlTextCache::Get(const std::string& text, int pixelSize,
                                                int maxWidth, int maxHeight, TextAlign align,
                                                FontFace face) {
  if (text.empty() || pixelSize < 1) return nullptr;
  // The key holds the requested size, not the fitted one, so a hit skips the measuring.
  Key key{text, pixelSize, maxWidth, maxHeight, static_cast<int>(align), static_cast<int>(face)};
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  int size = FittingSize(text, pixelSize, maxWidth, maxHeight, face);
  TTF_Font* font = Font(face, size);
  if (!font) return nullptr;
  // Set before each render because the shared font keeps the alignment of the previous text.
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
  // Wrap length 0: new lines only at "\n".
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Rendered r{texture, surface->w, surface->h, frame_};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ++renders_;
  return &texts_.emplace(std::move(key), r).first->second;
}

void SdlTextCache::NextFrame() {
  ++frame_;
  // Sweeping every 30 frames removes a text 121 to 150 frames after its last use.
  if (frame_ % 30 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pourly
