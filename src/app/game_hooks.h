#pragma once
// The hooks through which the hosts reach this game: its component types, its fields in the
// headless summary, when a headless run may stop early, its services for a run, and what the
// window's frame overlay counts.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_flags.h"
#include "platform/core/summary.h"
#include "platform/host/game_hooks.h"

namespace pourly {

// `options`: the program's flags, for the services and the editor a run starts.
// The program's name (its error lines, its data folder and store) and its window's title.
inline constexpr const char* kProgramName = "pourly";
inline constexpr const char* kWindowTitle = "Pourly";

GameHooks PourlyGameHooks(const AppOptions& options = {});

void RegisterGameTypes();
// Adds the game's subsystems to a new engine (after SetUpEngine, platform/host/engine_setup.h).
void AddGameSystems(Engine& engine);
void AddGameSummary(SummaryLine& line);
// Frames still to run once the game has reached an end and no ad is on its way, or none.
std::optional<int> GameStopAfterFrames();
// The fluid on screen: drops still falling and drops counted by a glass.
std::vector<std::pair<std::string, double>> GameOverlayCounts();

}  // namespace pourly
