#pragma once
// What game code reads of the frame's input (platform/core/input_state.h). Screen positions
// are pixels from the top-left.
#include "platform/core/input_state.h"
#include "platform/core/math.h"

namespace pourly {

// What game code reads.
class Input {
 public:
  static bool pointerPressed();
  static bool pointerHeld();
  static bool pointerReleased();
  static Vec2 pointerPosition();
  static bool keyPressed(Key key);
};

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace pourly
