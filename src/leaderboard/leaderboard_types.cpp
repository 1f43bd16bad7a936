#include "game/game.h"

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterLeaderboardTypes() {}

}  // namespace pourly
