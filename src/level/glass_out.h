#pragma once
// The trigger where particles leave the glass: a counted particle that passes it falls with
// its normal gravity again.
#include "platform/core/behaviour.h"

namespace pourly {

class GlassOut : public Behaviour {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pourly
