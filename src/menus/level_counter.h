#pragma once
// Numbers the level buttons under its object 1, 2, 3... in their order, every frame. The
// stored level-select scene carries the same names, because each button decides whether it is
// open from its name as soon as it is created, before the first renumbering.
#include "platform/core/behaviour.h"

namespace pourly {

class LevelCounter : public Behaviour {
 public:
  void Update() override;
};

}  // namespace pourly
