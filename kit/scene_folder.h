#pragma once
// A throw-away assets folder for scenes that must load by name (scene changes, reloads): scenes
// and templates are written as JSON files, and the folder goes away with the object. Each folder
// is unique, so checkouts that run their tests at once never share one.
#include <filesystem>
#include <string>
#include <vector>

#include "kit/scene_objects.h"

namespace pourly::kit {

class SceneFolder {
 public:
  SceneFolder();
  ~SceneFolder();
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // scenes/<name>.json with these objects (a list, as a scene file's "objects").
  void Scene(const std::string& name, const Json& objects);
  void Scene(const std::string& name, const std::vector<Object>& objects);
  // resources/<name>.json holding the one object.
  void Resource(const std::string& name, const Json& object);

 private:
  std::filesystem::path root_;
};

}  // namespace pourly::kit
