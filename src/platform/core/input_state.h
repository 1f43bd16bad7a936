#pragma once
// Pointer and keyboard input of one frame, filled by the host (window events or a
// replay) before the frame runs. Screen positions are pixels from the top-left.
// Game code reads it through Input and Screen (platform/input/input.h).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pourly {

// VolumeDown and VolumeUp step the media volume (named "-" and "=" in replays).
enum class Key { Delete, Escape, F3, Enter, Backspace, VolumeDown, VolumeUp, Other };

std::string_view KeyName(Key key);
// "Delete", "Escape", "F3", "Enter", "Backspace", "-", "="; Key::Other for anything else.
Key KeyFromName(std::string_view name);

struct InputState {
  bool pressed = false;   // the primary pointer went down this frame
  bool held = false;      // it is down
  bool released = false;  // it went up this frame
  Vec2 position{};        // pixels, origin top-left, y down
  std::vector<Key> keys;  // pressed this frame
  std::string text;       // text typed this frame (UTF-8), for the selected input field
  int screenWidth = 1080;
  int screenHeight = 1920;
  // Backspace went down this frame (the selected input field drops a character).
  bool backspace = false;

  bool keyPressed(Key k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
};

}  // namespace pourly
