#include "game/game.h"

namespace pourly {

void AddProgressSummary(SummaryLine& /*line*/) {}

// No end condition until the level-completion rules exist.
std::optional<int> GameStopAfterFrames() { return std::nullopt; }

}  // namespace pourly
