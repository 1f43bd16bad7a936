#pragma once
// pourly --audit-physics: plays many runs of every level headless and checks, after every
// frame, what the physics must never do (app/physics_audit.h). The runs of a level are the
// level tools' random strokes (stroke i of --seed, as tools/levels/difficulty draws them), long
// heavy lines dropped from high up, lines laid onto the level's moving obstacles, and the
// level's own solution shaken a little; or, with --scene N --replay FILE, that one run. Prints
// a table per kind of fault, then one JSON line of the totals; exit code 1 when anything was
// found, 2 for bad input.
#include <ostream>

#include "app/app_flags.h"
#include "platform/host/game_hooks.h"

namespace pourly {

// The stroke seed when --seed is not given.
inline constexpr int kAuditDefaultSeed = 1;
// Frames a run goes on after its replay, beyond the replay's own length: the level's restart
// countdown (10 s) and a little more, as the difficulty tool plays a stroke.
inline constexpr int kAuditFramesAfter = 605;

int AuditPhysics(const AppOptions& options, const GameHooks& hooks, std::ostream& out,
                 std::ostream& err);

}  // namespace pourly
