#include "backend/api_manager.h"
#include "game/game.h"
#include "platform/core/type_registry.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterBackendTypes() {
  TypeRegistry::Register<API_Manager>("API_Manager");
}

}  // namespace pourly
