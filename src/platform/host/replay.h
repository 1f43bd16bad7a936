#pragma once
// Replay files: the primary pointer and the keys of every frame, for a screen size.
//   {"screen": {"width": 1080, "height": 1920},
//    "frames": [{"pressed": true, "held": true, "x": 100, "y": 200},
//               {"held": true, "x": 110, "y": 210},
//               {"released": true},
//               {},
//               {"keys": ["Delete"]}]}
// One entry per frame from the first; missing flags are false; a missing x or y
// keeps the last position. Positions are screen pixels from the top-left.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace pourly {

struct ReplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ReplayFrame {
  bool pressed = false;
  bool held = false;
  bool released = false;
  Vec2 position{};
  std::vector<Key> keys;
  std::string text;
};

struct Replay {
  int width = 1080;
  int height = 1920;
  std::vector<ReplayFrame> frames;

  // Throws ReplayError: "<file>: frames[3].x: expected a number".
  static Replay Load(const std::filesystem::path& file);
  static Replay FromJson(const nlohmann::json& j, const std::string& where);
  nlohmann::json ToJson() const;
  void Save(const std::filesystem::path& file) const;

  // Frame i of the replay into the engine's input (idle, at the last position, past the end).
  void Apply(size_t frame, InputState& input) const;
};

}  // namespace pourly
