/*
 * Turns JSON documents into scene text and moves them between memory and disk. Reading checks the
 * basic shape before a document is returned, and writing replaces the target by a rename once the
 * full text is out.
 */
#include "app/scene_writer.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace pourly {

std::string SceneText(const nlohmann::ordered_json& document) {
  return document.dump(1, ' ', true) + "\n";
}

nlohmann::ordered_json ReadSceneDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the scene");
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON gives a discarded value, so the error thrown below can name the
  // file.
  auto doc = nlohmann::ordered_json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(file.string() + ": not valid JSON");
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw std::runtime_error(file.string() + ": expected an object with an \"objects\" list");
  return doc;
}

void WriteSceneDocument(const std::filesystem::path& file, const nlohmann::ordered_json& document) {
  const std::filesystem::path staged = file.string() + ".new";
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << SceneText(document);
    // Flushing before the check brings out write errors that the stream's destructor would
    // swallow.
    out.flush();
    if (!out) throw std::runtime_error(file.string() + ": cannot write the scene");
  }
  std::error_code ec;
  std::filesystem::rename(staged, file, ec);
  if (ec) {
    std::filesystem::remove(staged, ec);
    throw std::runtime_error(file.string() + ": cannot write the scene");
  }
}

}  // namespace pourly
