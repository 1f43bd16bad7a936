#pragma once
// A hint drawing: a line through the children of its object, in child order, following them as
// they move.
#include "platform/core/behaviour.h"

namespace pourly {

class LineRenderer;

class HintScript : public Behaviour {
 public:
  void Update() override;

 private:
  LineRenderer* line = nullptr;
};

}  // namespace pourly
