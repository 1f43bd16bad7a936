/*
 * Writes indented JSON documents into two subfolders of a fresh temporary directory; the
 * constructor makes both, since opening an output stream creates no missing directories.
 */
#include "kit/scene_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace pourly::kit {
namespace {

void Write(const std::filesystem::path& file, const Json& j) {
  std::ofstream(file) << j.dump(2);
}

}  // namespace

SceneFolder::SceneFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pourly-assets-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX in place, so pattern is the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  root_ = pattern;
  std::filesystem::create_directories(root_ / "scenes");
  std::filesystem::create_directories(root_ / "resources");
}

SceneFolder::~SceneFolder() {
  std::error_code ec;
  // With ec, a failed removal is ignored rather than thrown from a destructor.
  std::filesystem::remove_all(root_, ec);
}

void SceneFolder::Scene(const std::string& name, const Json& objects) {
  Write(root_ / "scenes" / (name + ".json"), Json{{"objects", objects}});
}

void SceneFolder::Scene(const std::string& name, const std::vector<Object>& objects) {
  // Qualified, because a bare Scene here finds the member functions.
  Write(root_ / "scenes" / (name + ".json"), kit::Scene(objects));
}

void SceneFolder::Resource(const std::string& name, const Json& object) {
  Write(root_ / "resources" / (name + ".json"), Json{{"objects", Json::array({object})}});
}

}  // namespace pourly::kit
