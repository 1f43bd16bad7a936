/*
 * Looks up a layer's number by name in the current engine's build data.
 */
#include "platform/core/layer_mask.h"

#include "platform/core/engine.h"

namespace pourly {

int LayerMask::NameToLayer(std::string_view name) {
  return Engine::current().build().layer(name);
}

}  // namespace pourly
