#pragma once
// The small levels of the game's behaviour tests, and the build lists they run on.
#include <string>
#include <vector>

#include "kit/scene_objects.h"
#include "platform/core/build_config.h"
#include "platform/core/engine.h"

namespace pourly::kit {

// Tags and layers of the game's build list, and only the scenes given.
BuildConfig TestBuild(std::vector<std::string> scenes = {});
// An engine as the game runs: the game's assets and its own build list (assets/build.json).
EngineOptions GameOptions();

// The kept score-eligibility component with its hidden retry panel, and the name field it
// reads (a path) when one is given.
Object Keeper(const std::string& nameEntry = "");

// The glass level: a controller whose pen is a slider, the glass with its face, its fill and out
// triggers, the level-complete panel with three stars, a main camera with the win sound and a
// celebration effect, and the kept score-eligibility component with its retry panel.
std::vector<Object> GlassLevel();

// The controller's level: a camera of half-height 5 (192 pixels a unit on a 1080x1920 screen,
// origin at the screen centre), free space above y = 0 to draw in, the glass and an obstacle
// below it, two closed taps, two hints, the pen UI and a button.
std::vector<Object> ControllerLevel();

// The level select: a canvas whose grid counts `buttons` level buttons, each with its label,
// three stars (at half size) and a padlock.
std::vector<Object> LevelMenu(int buttons);
// A level scene with only its title.
std::vector<Object> TitledLevel();

// One obstacle on each path: a slider, a swing, a pulse and a spinner.
std::vector<Object> ObstaclePaths();

}  // namespace pourly::kit
