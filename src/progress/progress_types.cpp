#include "game/game.h"
#include "platform/core/type_registry.h"
#include "progress/button_manager.h"
#include "progress/level_counter.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterProgressTypes() {
  TypeRegistry::Register<ButtonManager>("ButtonManager");
  TypeRegistry::Register<LevelCounter>("LevelCounter");
}

}  // namespace pourly
