#pragma once
// Turns SDL events into the engine's input for one frame: the left mouse button
// or one finger is the primary pointer; Delete, Escape (and Android's back key)
// and F3 are the keys the game knows; "-" and "=" or "+" (and the media keys)
// step the volume; typed text and Backspace go to the selected input field. A press and a release
// that arrive within one frame are spread over two frames, so the game always sees the press.
#include <deque>
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/render/sdl_screen_view.h"

union SDL_Event;

namespace pourly {

struct WindowControls {
  bool quit = false;
  bool toggleOverlay = false;
  bool resized = false;
  std::optional<bool> focused;  // set when focus was lost (false) or regained after a loss (true)
};

class WindowInput {
 public:
  // Output pixels per window coordinate (above 1 on high-density screens).
  void SetPixelRatio(float ratio) { pixelRatio_ = ratio; }
  // While an input field takes typed text, "-", "=" and "+" are text, not volume keys.
  void SetTextEntry(bool active) { textEntry_ = active; }

  // Clears the last frame's presses, releases, keys, text and Backspace.
  void BeginFrame(InputState& in);
  // `view` maps output pixels to the game's screen.
  void Handle(const SDL_Event& event, const ScreenView& view, InputState& in, WindowControls& c);
  // Applies at most one pointer change (press or release) for this frame.
  void EndFrame(InputState& in);

  bool pointerDown() const { return down_; }

 private:
  struct Change {
    bool down;
    Vec2 position;
  };
  void Pointer(bool down, Vec2 windowPos, const ScreenView& view);
  Vec2 ToScreen(Vec2 windowPos, const ScreenView& view) const;
  void Focus(bool gained, WindowControls& c);

  float pixelRatio_ = 1;
  bool textEntry_ = false;
  std::deque<Change> changes_;
  Vec2 latest_{};
  bool moved_ = false;
  bool down_ = false;  // after every queued change
  std::optional<long long> finger_;
  bool focusLost_ = false;
};

}  // namespace pourly
