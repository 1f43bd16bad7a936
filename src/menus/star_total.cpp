/*
 * Adds up the stars won over the build's levels and writes them beside the most that can be won,
 * once on start.
 */
#include "menus/star_total.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "progress/next_level.h"
#include "progress/progress_store.h"

namespace pourly {

int StarTotal::Won() {
  int sum = 0;
  // Clamping keeps a stored value outside 0 to 3 from pushing the sum past Possible or below zero.
  for (const std::string& name : Engine::current().build().scenes)
    if (IsLevelName(name)) sum += std::clamp(ProgressStore::Stars(name), 0, 3);
  return sum;
}

int StarTotal::Possible() {
  const auto& scenes = Engine::current().build().scenes;
  // Three stars a level: 20 levels among the scenes give 60.
  return 3 * static_cast<int>(std::count_if(scenes.begin(), scenes.end(), IsLevelName));
}

void StarTotal::Start() {
  if (Text* text = gameObject().GetComponent<Text>())
    text->text = "\u2605 " + std::to_string(Won()) + " / " + std::to_string(Possible());
}

}  // namespace pourly
