#pragma once
// Moves HTTP along once per frame: the deferred work of the frame loop polls the current
// client, so answers are handled on the main thread between behaviours' updates.
#include "platform/core/engine.h"

namespace pourly {

class HttpPump : public Subsystem {
 public:
  void Deferred() override;

  // Makes sure the running engine pumps HTTP.
  static void Ensure();
};

}  // namespace pourly
