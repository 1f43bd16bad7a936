/*
 * Writes the label once, on start; an object without a Text is left alone.
 */
#include "menus/level_text_set.h"

#include "platform/core/scene_manager.h"
#include "platform/ui/text.h"

namespace pourly {

void LevelTextSet::Start() {
  if (Text* text = gameObject().GetComponent<Text>())
    text->text = kPrefix + SceneManager::activeSceneName();
}

}  // namespace pourly
