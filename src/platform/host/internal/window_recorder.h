#pragma once
// `--record FILE`: the pointer, keys and typed text of every frame of a window
// run, written as a replay when the run ends, so a level's solution is recorded
// by playing it.
#include <filesystem>
#include <string>

#include "platform/host/replay.h"

namespace pourly {

class WindowRecorder {
 public:
  WindowRecorder(std::filesystem::path file, int screenWidth, int screenHeight);

  void Add(const InputState& input, const std::string& text);
  // Throws ReplayError when the file cannot be written.
  void Save() const;
  const Replay& replay() const { return replay_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  Replay replay_;
};

}  // namespace pourly
