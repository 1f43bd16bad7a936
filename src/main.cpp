// pourly: the game. Without --headless it opens a window; see README for the flags.
#include <iostream>
#include <string>
#include <vector>

#include "app/app_flags.h"
#include "app/audit_physics.h"
#include "app/check_levels.h"
#include "app/game_hooks.h"
#include "platform/host/headless_host.h"
#include "platform/host/window_host.h"

int main(int argc, char** argv) {
  using namespace pourly;
  ParsedAppFlags flags;
  try {
    // argv + 1 leaves out the program's own name, so the parser sees only the arguments.
    flags = ParseAppFlags(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const FlagError& e) {
    std::cerr << "pourly: " << e.what() << "\n" << kUsage << "\n";
    return 2;
  }
  if (flags.help) {
    std::cout << kUsage << "\n";
    return 0;
  }
  AppOptions options = flags.options;
  if (!options.edit.empty()) options.scene = options.edit;  // the editor opens on the level
  const GameHooks hooks = PourlyGameHooks(options);
  // The first of these modes that is set wins, in this order, and returns before a window is
  // tried, so none of them depends on a display.
  if (options.auditPhysics) return AuditPhysics(options, hooks, std::cout, std::cerr);
  if (options.checkLevels) return CheckLevels(options, hooks, std::cout, std::cerr);
  if (options.pinLevels) return CheckLevels(options, hooks, std::cout, std::cerr, LevelCheck::kPin);
  if (!options.headless) {
    try {
      return RunWindowHost(options, hooks, std::cout, std::cerr);
    } catch (const NoDisplayError& e) {
      std::cerr << "pourly: " << e.what() << "; running the headless demo\n";
    }
    // Reached only when the window host threw NoDisplayError; any other outcome has already
    // returned or left main. A scene chosen by the flags or by edit is kept, and only an empty one
    // falls back to the sandbox, together with its own replay.
    options.headless = true;
    if (options.scene.empty()) {
      options.scene = "sandbox";
      options.replay = options.assets / "solutions" / "sandbox.json";
    }
  }
  return RunHeadless(options, hooks, std::cout, std::cerr);
}
