#include "game/game.h"
#include "platform/core/type_registry.h"
#include "progress/button_manager.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterProgressTypes() {
  TypeRegistry::Register<ButtonManager>("ButtonManager");
}

}  // namespace pourly
