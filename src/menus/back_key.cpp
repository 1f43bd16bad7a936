/*
 * On an Escape press, loads the scene its field names; with an empty name the key does nothing
 * here.
 */
#include "menus/back_key.h"

#include "platform/core/describe.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"

namespace pourly {

void BackKey::Describe(Describer<BackKey>& d) {
  d.field("scene", &BackKey::scene);
}

void BackKey::Update() {
  if (!scene.empty() && Input::keyPressed(Key::Escape)) SceneManager::LoadScene(scene);
}

}  // namespace pourly
