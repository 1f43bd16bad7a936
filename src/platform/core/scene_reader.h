#pragma once
// Builds game objects from a scene or resource file (format: assets/README.md).
// Errors name the file, the object path and the field:
//   assets/scenes/3.json: /Canvas/PenCapacity: Slider.value: expected a number
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/describe.h"

namespace pourly {

class Engine;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SceneReader : public FieldContext {
 public:
  SceneReader(Engine& engine, std::filesystem::path file, bool asTemplates);
  // The root objects, built but not yet active. Throws SceneError.
  std::vector<GameObject*> Read();
  std::vector<GameObject*> Read(const nlohmann::json& document);

  void DeferObject(std::string path, std::function<void(GameObject*)> assign) override;
  GameObject* Resource(const std::string& name) override;

 private:
  GameObject* ReadObject(const nlohmann::json& j, Transform* parent, const std::string& parentPath);
  void ReadTransform(GameObject& go, const nlohmann::json& j, const std::string& path);
  void ReadComponent(GameObject& go, const nlohmann::json& j, const std::string& path);
  void ApplyFields(Component& c, const nlohmann::json& j, const std::string& path, bool isNew);
  GameObject* Resolve(const std::string& path) const;
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& what) const;
  void Discard();

  struct Pending {
    std::string path;
    std::function<void(GameObject*)> assign;
    std::string where;  // object path + field, for messages
  };
  Engine& engine_;
  std::filesystem::path file_;
  std::string fileLabel_;
  bool asTemplates_;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::string currentWhere_;
};

}  // namespace pourly
