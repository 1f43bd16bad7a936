#pragma once
// Scene loads by name or build index, for game code; a load happens at the end of the frame.
#include <string>

namespace pourly {

class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static const std::string& activeSceneName();
  static int activeSceneBuildIndex();
  static int sceneCountInBuildSettings();
};

}  // namespace pourly
