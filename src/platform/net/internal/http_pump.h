#pragma once
// Moves HTTP along once per frame: the deferred work of the frame loop polls the current
// client, so answers are handled on the main thread between behaviours' updates.
#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"

namespace pourly {

class HttpPump : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kDeferred, frame_rank::kHttp};
  void Deferred() override;
};

}  // namespace pourly
