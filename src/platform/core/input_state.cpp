/*
 * Turns keys into names and back; KeyFromName compares against KeyName's own results, so both
 * directions share one set of spellings.
 */
#include "platform/core/input_state.h"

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

Key KeyFromName(std::string_view name) {
  // A new key must be listed here as well as in KeyName, or its name reads back as Key::Other.
  for (Key k : {Key::Delete, Key::Escape, Key::F3, Key::Enter, Key::Backspace, Key::VolumeDown,
                Key::VolumeUp})
    if (KeyName(k) == name) return k;
  return Key::Other;
}

}  // namespace pourly
