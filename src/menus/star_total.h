#pragma once
// The stars won over every level of the build, out of three a level, on its Text:
// "★ 12 / 90". Counted when it starts, so it shows the store as the screen opens.
#include "platform/core/behaviour.h"

namespace pourly {

class StarTotal : public Behaviour {
 public:
  // The sum of the stored stars of the build's levels (each held to 0..3) and the most there is.
  static int Won();
  static int Possible();

  void Start() override;
};

}  // namespace pourly
