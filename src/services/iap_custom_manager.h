#pragma once
// Where in-app purchases will start; until the game sells anything it does nothing, at
// start or on any frame (so it has no per-frame step to call).
#include "platform/core/behaviour.h"

namespace pourly {

class IAP_CustomManager : public Behaviour {};

}  // namespace pourly
