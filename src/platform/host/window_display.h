#pragma once
// The SDL window and renderer: portrait, resizable, vsync where the renderer has
// it. Made only when a display is there; otherwise NoDisplayError says why.
#include <filesystem>
#include <stdexcept>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace pourly {

// No display to open a window on (no DISPLAY, or SDL cannot open one). The
// message is the reason in one line, e.g. "DISPLAY is not set".
struct NoDisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WindowDisplay {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title;
  };

  // Throws NoDisplayError.
  explicit WindowDisplay(const Options& options);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  void OutputSize(int& width, int& height) const;
  // Output pixels per window coordinate.
  float PixelRatio() const;
  bool vsync() const { return vsync_; }
  std::string rendererName() const;

  // The window's icon from an SVG file; a missing or bad file leaves SDL's own.
  void SetIcon(const std::filesystem::path& svg);

  // Writes the frame drawn so far (before it is presented) as a PNG. Throws
  // std::runtime_error with the file and SDL's reason.
  void SavePng(const std::filesystem::path& file) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
};

}  // namespace pourly
