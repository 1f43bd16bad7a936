#pragma once
// The title label of a level: "L e v e l  " followed by the level's scene name.
#include "platform/core/behaviour.h"

namespace pourly {

class LevelTextSet : public Behaviour {
 public:
  static constexpr const char* kPrefix = "L e v e l  ";
  void Start() override;
};

}  // namespace pourly
