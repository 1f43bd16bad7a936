/*
 * Gathers each frame's input into a replay in memory; nothing is written to the file until Save.
 */
#include "platform/host/internal/window_recorder.h"

namespace pourly {

WindowRecorder::WindowRecorder(std::filesystem::path file, int screenWidth, int screenHeight)
    : file_(std::move(file)) {
  replay_.width = screenWidth;
  replay_.height = screenHeight;
}

// Idle frames must be added too, because a frame's index in the list is its time in the replay.
void WindowRecorder::Add(const InputState& input, const std::string& text) {
  ReplayFrame f;
  f.pressed = input.pressed;
  f.held = input.held;
  f.released = input.released;
  f.position = input.position;
  for (Key k : input.keys)
    if (k != Key::F3) f.keys.push_back(k);  // the overlay is the host's, not the game's
  f.text = text;
  replay_.frames.push_back(std::move(f));
}

void WindowRecorder::Save() const {
  replay_.Save(file_);
}

}  // namespace pourly
