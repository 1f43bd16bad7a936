/*
 * A frame's SDL events pass between BeginFrame, which clears what lasts one frame, and EndFrame,
 * which settles the pointer. Handle writes keys, text and window requests straight to its outputs,
 * while presses and releases wait in changes_ and leave it one per frame. That queue survives
 * BeginFrame, so a quick tap reaches the game over two frames. Meanwhile down_ can run ahead of
 * the held flag, which EndFrame sets.
 */
#include "platform/host/internal/window_input.h"

#include <SDL2/SDL.h>

namespace pourly {

namespace {

std::optional<Key> KeyOf(SDL_Keycode code, bool textEntry) {
  switch (code) {
    case SDLK_VOLUMEDOWN:
      return Key::VolumeDown;
    case SDLK_VOLUMEUP:
      return Key::VolumeUp;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      if (textEntry) return std::nullopt;
      return Key::VolumeDown;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      if (textEntry) return std::nullopt;
      return Key::VolumeUp;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_F3:
      return Key::F3;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      return std::nullopt;
  }
}

}  // namespace

void WindowInput::BeginFrame(InputState& in) {
  in.pressed = in.released = false;
  in.keys.clear();
  in.text.clear();
  in.backspace = false;
  moved_ = false;
}

Vec2 WindowInput::ToScreen(Vec2 windowPos, const ScreenView& view) const {
  // Window units become output pixels first, and the view maps those: at a ratio of 2, x = 100 in
  // the window is output pixel 200.
  return view.ToScreen(windowPos * pixelRatio_);
}

void WindowInput::Pointer(bool down, Vec2 windowPos, const ScreenView& view) {
  // Repeats of the current state are dropped, so the queue holds presses and releases strictly in
  // turn.
  if (down == down_) return;
  down_ = down;
  latest_ = ToScreen(windowPos, view);
  changes_.push_back({down, latest_});
}

// The game hears of a pause and of the resume after it, as on a phone: the focus a new window
// gets is no resume, and repeated events change nothing. A loss and a regain within one frame
// cancel out.
void WindowInput::Focus(bool gained, WindowControls& c) {
  if (gained == !focusLost_) return;
  focusLost_ = !gained;
  // An opposite change already noted in these controls is taken back, while focusLost_ still
  // follows the real state for the next event.
  if (c.focused.has_value() && *c.focused != gained) {
    c.focused.reset();
  } else {
    c.focused = gained;
  }
}

void WindowInput::Handle(const SDL_Event& e, const ScreenView& view, InputState& in,
                         WindowControls& c) {
  switch (e.type) {
    case SDL_QUIT:
      c.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focus(false, c);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true, c);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) c.resized = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as finger events; SDL's mouse copies of them are ignored.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      Pointer(e.type == SDL_MOUSEBUTTONDOWN, {float(e.button.x), float(e.button.y)}, view);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      latest_ = ToScreen({float(e.motion.x), float(e.motion.y)}, view);
      moved_ = true;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger owns the pointer until it lifts; events of other fingers are skipped
      // meanwhile.
      if (finger_ && *finger_ != e.tfinger.fingerId) break;
      int w = 0, h = 0;
      if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
        SDL_GetWindowSize(window, &w, &h);
      // SDL gives finger positions as fractions of the window, so 0.5 across a 540-wide window is
      // 270 window units.
      Vec2 pos{e.tfinger.x * float(w), e.tfinger.y * float(h)};
      if (e.type == SDL_FINGERDOWN) {
        if (down_) break;  // the mouse holds the pointer
        finger_ = e.tfinger.fingerId;
        Pointer(true, pos, view);
      } else if (e.type == SDL_FINGERUP) {
        finger_.reset();
        Pointer(false, pos, view);
      } else {
        latest_ = ToScreen(pos, view);
        moved_ = true;
      }
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_BACKSPACE) in.backspace = true;  // held down, it repeats
      if (auto k = KeyOf(e.key.keysym.sym, textEntry_)) {
        // A held volume key keeps stepping, as a phone's does; other keys act once.
        bool volume = *k == Key::VolumeDown || *k == Key::VolumeUp;
        if (e.key.repeat && !volume) break;
        if (!in.keyPressed(*k)) in.keys.push_back(*k);
        if (*k == Key::F3) c.toggleOverlay = true;
      }
      break;
    case SDL_TEXTINPUT:
      in.text += e.text.text;
      break;
    default:
      break;
  }
}

void WindowInput::EndFrame(InputState& in) {
  if (changes_.empty()) {
    if (moved_) in.position = latest_;
    return;
  }
  Change change = changes_.front();
  changes_.pop_front();
  in.held = change.down;
  (change.down ? in.pressed : in.released) = true;
  // With more changes waiting, the pointer stays where this one happened: a press at x = 10 and a
  // release at x = 50 in one frame give 10 now and 50 in the next, if nothing moves after.
  in.position = changes_.empty() ? latest_ : change.position;
}

}  // namespace pourly
