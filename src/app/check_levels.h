#pragma once
// pourly --check-levels: every level of the build (the scenes named by a number) runs
// headless with its replay assets/solutions/N.json, and must win with at least the stars
// that replay promises in its member "expect": {"stars": N}.
#include <filesystem>
#include <ostream>

#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

// The stars a solution promises. Throws std::runtime_error naming the file when it cannot be
// read or carries no promise of 0 to 3 stars.
int ReadPromisedStars(const std::filesystem::path& solution);

// Prints "level 7: won, 3 stars, 412 frames" per level; exit code 0 when every level keeps
// its promise, 1 otherwise (the last line names the levels), 2 for a missing or unreadable
// build list or solution.
int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err);

}  // namespace pourly
