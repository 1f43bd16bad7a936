#include "game/game.h"

namespace pourly {

void AddLevelSummary(SummaryLine& /*line*/) {}

}  // namespace pourly
