#pragma once
// A throw-away assets folder for behaviour tests that load scenes from real files: the kit's
// scene folder (kit/scene_folder.h).
#include "kit/scene_folder.h"

namespace pourly::testing {

using TempAssets = kit::SceneFolder;

}  // namespace pourly::testing
