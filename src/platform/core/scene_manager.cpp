/*
 * Gives static access to the current engine's scene loading and scene queries, keeping no state of
 * its own.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/engine.h"

namespace pourly {

void SceneManager::LoadScene(const std::string& name) {
  Engine::current().LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
  Engine::current().LoadScene(buildIndex);
}
const std::string& SceneManager::activeSceneName() {
  return Engine::current().activeSceneName();
}
int SceneManager::activeSceneBuildIndex() {
  return Engine::current().activeSceneBuildIndex();
}
int SceneManager::sceneCountInBuildSettings() {
  // Counts the scenes in the build list, not those loaded.
  return static_cast<int>(Engine::current().build().scenes.size());
}

}  // namespace pourly
