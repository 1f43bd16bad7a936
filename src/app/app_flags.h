#pragma once
// The pourly command line: the hosts' flags (platform/host/flags.h) and the program's own, the
// level checks, the physics audit, the editor and the game's services (listed in the README).
#include <string>
#include <utility>
#include <vector>

#include "platform/host/flags.h"
#include "platform/host/host_options.h"

namespace pourly {

struct AppOptions : HostOptions {
  bool checkLevels = false;
  bool pinLevels = false;  // --pin-levels: pin the state each level's replay reaches
  std::string edit;        // --edit N: the level the editor opens; empty: no editor
  // Service addresses; empty: the embedded backend.
  std::string backendUrl;
  std::string ipLookupUrl;
  std::string deviceRegistryUrl;
  std::string probeUrl;   // empty: the embedded backend's probe, else the public default
  std::string pushAppId;  // empty: the compiled placeholder
  bool dev = false;       // developer tools on screen
  // --audit-physics: random strokes a level, and the levels as ranges (none: every level).
  bool auditPhysics = false;
  int strokes = 20;
  std::vector<std::pair<int, int>> levels;
  int jobs = 0;  // audit runs at once; 0: a few, by the machine
};

struct ParsedAppFlags {
  AppOptions options;
  bool help = false;
};

// As ParseFlags, with the program's flags; POURLY_ASSETS sets the assets folder when --assets
// is not given. Throws FlagError.
ParsedAppFlags ParseAppFlags(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace pourly
