/*
 * Maps keys to the names used in replays and back, and gives game code static access to the
 * current engine's input. The accessors store nothing: they read the engine's InputState at each
 * call, so an engine must be current.
 */
#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace pourly {

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::Delete:
      return "Delete";
    case Key::Escape:
      return "Escape";
    case Key::F3:
      return "F3";
    case Key::VolumeDown:
      return "-";
    case Key::VolumeUp:
      return "=";
    case Key::Enter:
      return "Enter";
    case Key::Backspace:
      return "Backspace";
    default:
      return "Other";
  }
}

// Searches through KeyName, so each spelling is written once. A new key must be added to this list
// as well as to KeyName, or its name reads back as Key::Other.
Key KeyFromName(std::string_view name) {
  for (Key k : {Key::Delete, Key::Escape, Key::F3, Key::Enter, Key::Backspace, Key::VolumeDown,
                Key::VolumeUp})
    if (KeyName(k) == name) return k;
  return Key::Other;
}

bool Input::pointerPressed() {
  return Engine::current().input().pressed;
}
bool Input::pointerHeld() {
  return Engine::current().input().held;
}
bool Input::pointerReleased() {
  return Engine::current().input().released;
}
Vec2 Input::pointerPosition() {
  return Engine::current().input().position;
}
bool Input::keyPressed(Key key) {
  return Engine::current().input().keyPressed(key);
}
int Screen::width() {
  return Engine::current().input().screenWidth;
}
int Screen::height() {
  return Engine::current().input().screenHeight;
}

}  // namespace pourly
