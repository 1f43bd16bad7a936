/*
 * Reads lists of scenes, tags and layers from JSON and answers lookups by name. Load opens and
 * parses the file, then FromJson checks the content and fills in the built-in entries; the
 * problems they detect are thrown as std::runtime_error, starting with the file's name or the
 * caller's label. A layer's number is its position in the list.
 */
#include "platform/core/build_config.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pourly {

BuildConfig BuildConfig::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the build list");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
  return FromJson(j, file.string());
}

static std::vector<std::string> strings(const nlohmann::json& j, const char* key,
                                        const std::string& where) {
  std::vector<std::string> out;
  // A missing key means an empty list, but a key set to null is an error, since null is not an
  // array.
  if (!j.contains(key)) return out;
  if (!j[key].is_array())
    throw std::runtime_error(where + ": " + key + ": expected a list of texts");
  for (auto& e : j[key]) {
    if (!e.is_string()) throw std::runtime_error(where + ": " + key + ": expected a list of texts");
    out.push_back(e.get<std::string>());
  }
  return out;
}

BuildConfig BuildConfig::FromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) throw std::runtime_error(where + ": expected an object");
  BuildConfig c;
  c.raw = j;
  c.scenes = strings(j, "scenes", where);
  c.developerScenes = strings(j, "developerScenes", where);
  c.tags = strings(j, "tags", where);
  for (const char* builtin : {"Untagged", "MainCamera"})
    if (!c.hasTag(builtin)) c.tags.push_back(builtin);
  c.layers = strings(j, "layers", where);
  if (c.layers.size() > 32) throw std::runtime_error(where + ": layers: at most 32");
  // The limit is checked first because resize would silently cut a longer list. Padding with empty
  // names also makes slot 0 exist when no layers are listed.
  c.layers.resize(32);
  if (c.layers[0].empty()) c.layers[0] = "Default";
  if (c.layers[kIgnoreRaycastLayer].empty()) c.layers[kIgnoreRaycastLayer] = "Ignore Raycast";
  return c;
}

int BuildConfig::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return static_cast<int>(i);
  return -1;
}

bool BuildConfig::hasScene(std::string_view name) const {
  // A developer scene counts as present here although sceneIndex returns -1 for it.
  return sceneIndex(name) >= 0 ||
         std::find(developerScenes.begin(), developerScenes.end(), name) != developerScenes.end();
}

int BuildConfig::layer(std::string_view name) const {
  // Unused slots have empty names, so without the empty test a lookup of "" would return the first
  // blank slot.
  for (size_t i = 0; i < layers.size(); ++i)
    if (!name.empty() && layers[i] == name) return static_cast<int>(i);
  return -1;
}

bool BuildConfig::hasTag(std::string_view tag) const {
  for (auto& t : tags)
    if (t == tag) return true;
  return false;
}

}  // namespace pourly
