#include "platform/host/window_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>

namespace pourly {

namespace {

bool HasDisplayEnvironment() {
  // An explicit SDL driver (tests use offscreen) or an X11 / Wayland display.
  // Without these SDL would try the console's KMS device, which is not a window.
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace

WindowDisplay::WindowDisplay(const Options& options) {
  if (!HasDisplayEnvironment()) throw NoDisplayError("DISPLAY is not set");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw NoDisplayError(std::string("SDL has no video: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The software renderer hands its frames to the window system directly;
  // going through an OpenGL texture (SDL's default) costs more under Xvfb.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplayError("cannot open a window: " + why);
  }
  // A hardware renderer where there is one, else SDL's software one; SDL_RENDER_DRIVER
  // ("software", "opengl", "opengles2", ...) picks one by name over both.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplayError("cannot draw in the window: " + why);
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

WindowDisplay::~WindowDisplay() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::OutputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    SDL_GetWindowSize(window_, &width, &height);
}

float WindowDisplay::PixelRatio() const {
  int ow = 0, oh = 0, ww = 0, wh = 0;
  OutputSize(ow, oh);
  SDL_GetWindowSize(window_, &ww, &wh);
  return ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
}

std::string WindowDisplay::rendererName() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  return info.name ? info.name : "";
}

void WindowDisplay::SetIcon(const std::filesystem::path& svg) {
  SDL_RWops* rw = SDL_RWFromFile(svg.string().c_str(), "rb");
  if (!rw) return;
  SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 64, 64);
  SDL_RWclose(rw);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void WindowDisplay::SavePng(const std::filesystem::path& file) const {
  int w = 0, h = 0;
  OutputSize(w, h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) throw std::runtime_error(file.string() + ": " + SDL_GetError());
  int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                  surface->pitch);
  if (read == 0) {
    // The window has no transparency; whatever the back buffer keeps in alpha.
    for (int y = 0; y < h; ++y) {
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
  }
  int saved = read == 0 ? IMG_SavePNG(surface, file.string().c_str()) : -1;
  std::string why = SDL_GetError();
  SDL_FreeSurface(surface);
  if (saved != 0) throw std::runtime_error(file.string() + ": cannot write the screenshot: " + why);
}

}  // namespace pourly
