#pragma once
// The text of a scene or resource file, as the level generator (tools/levels) writes it:
// members in their order, one per line, indented by one space, non-ASCII escaped, and a
// closing new line. A file read and written again comes out byte for byte the same.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pourly {

std::string SceneText(const nlohmann::ordered_json& document);

// Reads a scene file with its members kept in order. Throws std::runtime_error naming the
// file when it cannot be read or is not a JSON object with an "objects" list.
nlohmann::ordered_json ReadSceneDocument(const std::filesystem::path& file);

// Writes the text through a file beside it, so a failed write leaves the old file whole.
// Throws std::runtime_error naming the file.
void WriteSceneDocument(const std::filesystem::path& file, const nlohmann::ordered_json& document);

}  // namespace pourly
