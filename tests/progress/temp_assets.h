#pragma once
// A throw-away assets folder for behaviour tests that load scenes from real files: scenes and
// templates are written as JSON, and the folder goes away with the object.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace pourly::testing {

class TempAssets {
 public:
  TempAssets() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pourly-assets-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "resources");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void Scene(const std::string& name, const nlohmann::json& objects) {
    Write(root_ / "scenes" / (name + ".json"), nlohmann::json{{"objects", objects}});
  }
  void Resource(const std::string& name, const nlohmann::json& object) {
    Write(root_ / "resources" / (name + ".json"),
          nlohmann::json{{"objects", nlohmann::json::array({object})}});
  }

 private:
  static void Write(const std::filesystem::path& file, const nlohmann::json& j) {
    std::ofstream(file) << j.dump(2);
  }
  std::filesystem::path root_;
};

}  // namespace pourly::testing
