#pragma once
// The game's build list (assets/build.json): scenes in build order, developer
// scenes (loaded by name only, with no build index), the named tags and the 32
// named layers. Physics reads its collision matrix from `raw`.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pourly {

struct BuildConfig {
  std::vector<std::string> scenes;
  std::vector<std::string> developerScenes;
  std::vector<std::string> tags;
  std::vector<std::string> layers;  // 32 entries; "" for unnamed
  nlohmann::json raw;

  static constexpr int kIgnoreRaycastLayer = 2;

  // Throws std::runtime_error naming the file and the member at fault.
  static BuildConfig Load(const std::filesystem::path& file);
  static BuildConfig FromJson(const nlohmann::json& j, const std::string& where);

  int sceneIndex(std::string_view name) const;  // -1 when not in the build order
  // In the build order or among the developer scenes.
  bool hasScene(std::string_view name) const;
  int layer(std::string_view name) const;  // -1 when unknown
  bool hasTag(std::string_view tag) const;
};

}  // namespace pourly
