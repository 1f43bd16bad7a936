#pragma once
// pourly --check-levels: every level of the build (the scenes named by a number)
// runs headless with its replay assets/solutions/N.json, and must win with at
// least the stars its row of assets/solutions/README.md promises.
#include <map>
#include <ostream>
#include <string>

#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

// Level number -> stars promised, from the rows "| 7 | ... | 3 |" of the table
// (the first cell the level, the last cell the stars). Throws when unreadable.
std::map<int, int> ReadPromisedStars(const std::filesystem::path& readme);

// Prints "level 7: won, 3 stars, 412 frames" per level; exit code 0 when every
// level keeps its promise, 1 otherwise (the last line names the levels), 2 for
// a missing table or replay.
int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err);

}  // namespace pourly
