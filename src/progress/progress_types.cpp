#include "game/game.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterProgressTypes() {}

}  // namespace pourly
