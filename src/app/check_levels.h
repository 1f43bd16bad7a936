#pragma once
// pourly --check-levels: every level of the build (the scenes named by a number) runs
// headless with its replay assets/solutions/N.json, and must win with at least the stars
// that replay promises in its member "expect": {"stars": N}, and end in exactly the physics
// state pinned beside them ("expect": {"state": "<16 hex digits>"}). The state after every
// frame is kept in assets/solutions/traces/N.txt, so a change is traced to its first frame.
// pourly --pin-levels runs the same and pins what each winning level reaches. With --scene N
// either runs level N alone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/game_hooks.h"
#include "platform/host/host_options.h"

namespace pourly {

// The stars a solution promises. Throws std::runtime_error naming the file when it cannot be
// read or carries no promise of 0 to 3 stars.
int ReadPromisedStars(const std::filesystem::path& solution);

// The state a solution pins, if any. Throws naming the file when it is not 16 hex digits.
std::optional<std::string> ReadPinnedState(const std::filesystem::path& solution);

// Writes `state` into the solution's "expect" member and leaves the rest of the file as it is.
void PinState(const std::filesystem::path& solution, const std::string& state);

// A trace file: one state per frame, frame 1 first. Reading a missing file gives none.
void WriteTrace(const std::filesystem::path& file, const std::vector<uint64_t>& states);
std::vector<uint64_t> ReadTrace(const std::filesystem::path& file);

enum class LevelCheck { kCheck, kPin };

// Prints "level 7: won, 3 stars, 412 frames" per level; exit code 0 when every level keeps
// its promise, 1 otherwise (the last line names the levels), 2 for a missing or unreadable
// build list or solution.
int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err, LevelCheck mode = LevelCheck::kCheck);

}  // namespace pourly
