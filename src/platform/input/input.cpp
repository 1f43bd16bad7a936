/*
 * Forwards each static query to the input state of whichever engine is current at the time of the
 * call; nothing is cached here, so an answer follows that state as it changes.
 */
#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace pourly {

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
