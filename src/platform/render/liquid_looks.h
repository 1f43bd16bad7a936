#pragma once
// How each liquid sprite looks once its drops merge into one surface: a fill and
// a darker rim, by sprite name, from assets/sprites/liquids.json:
//   {"particle_water": {"fill": "#2F9BEA", "edge": "#1C64AA"}, ...}
// A drop whose sprite is not listed pours in the default look (water).
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/render/liquid_field.h"

namespace pourly {

struct LiquidLooksError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LiquidLooks {
 public:
  // Throws LiquidLooksError naming the place: "liquids.json: particle_lava.edge: expected ...".
  static LiquidLooks FromJson(const nlohmann::json& j, const std::string& where);
  // A missing file gives the default looks; a bad one is logged with its reason and does too.
  static LiquidLooks Load(const std::filesystem::path& file);

  const LiquidLook& For(const std::string& sprite) const;

 private:
  std::map<std::string, LiquidLook, std::less<>> looks_;
  LiquidLook default_;
};

}  // namespace pourly
