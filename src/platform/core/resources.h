#pragma once
// Templates ("resources"): objects loaded by name from the game data, to be copied with
// Instantiate.
#include <string>

#include "platform/core/game_object.h"

namespace pourly {

class Resources {
 public:
  // The template named `name` (assets/resources/<name>.json), or nullptr (logged).
  static GameObject* Load(const std::string& name);
};

}  // namespace pourly
