/*
 * Turns a JSON object of sprite names into fill and edge colours and answers lookups by sprite.
 * Load parses the file and hands it to FromJson, which reads both colours of an entry through
 * ReadColour; errors travel back up to Load, which logs them. One bad entry discards the whole
 * table, since FromJson returns it only after the last entry has passed.
 */
#include "platform/render/liquid_looks.h"

#include <fstream>

#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

// Colours are written as in scene files; a look refers to no object.
class NoObjects : public FieldContext {
 public:
  void DeferObject(std::string, std::function<void(GameObject*)>) override {}
  GameObject* Resource(const std::string&) override { return nullptr; }
};

Rgba8 ReadColour(const nlohmann::json& look, const char* key, const std::string& where) {
  // The const operator[] used below must not be given a missing key, so this check has to come
  // first.
  if (!look.contains(key)) throw LiquidLooksError(where + "." + key + ": missing");
  Color c;
  NoObjects none;
  try {
    FieldCodec<Color>::read(c, look[key], none);
  } catch (const FieldError& e) {
    throw LiquidLooksError(where + "." + key + ": " + e.what());
  }
  return ToRgba8(c);
}

}  // namespace

LiquidLooks LiquidLooks::FromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) throw LiquidLooksError(where + ": expected an object of sprite names");
  LiquidLooks looks;
  for (const auto& [sprite, look] : j.items()) {
    const std::string at = where + ": " + sprite;
    if (!look.is_object()) throw LiquidLooksError(at + ": expected {\"fill\": ..., \"edge\": ...}");
    looks.looks_[sprite] = {ReadColour(look, "fill", at), ReadColour(look, "edge", at)};
  }
  return looks;
}

LiquidLooks LiquidLooks::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  try {
    return FromJson(nlohmann::json::parse(in), file.filename().string());
  } catch (const nlohmann::json::exception& e) {
    Log::Error(file.string() + ": " + e.what() + "; liquids keep the default look");
  } catch (const LiquidLooksError& e) {
    Log::Error(std::string(e.what()) + "; liquids keep the default look");
  }
  return {};
}

const LiquidLook& LiquidLooks::For(const std::string& sprite) const {
  auto it = looks_.find(sprite);
  // The reference points into this object, so it must not outlive it.
  return it == looks_.end() ? default_ : it->second;
}

}  // namespace pourly
