#pragma once
// A sprite is named art: assets/sprites/<name>.svg. Scenes give it as a text;
// an empty name draws nothing (a plain colour quad where the drawer wants one).
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pourly {

struct Sprite {
  std::string name;
  bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

class FieldContext;
template <class M, class>
struct FieldCodec;

// "sprite": "glass_neutral" (or null for none).
template <>
struct FieldCodec<Sprite, void> {
  static void read(Sprite& v, const nlohmann::json& j, FieldContext& ctx);
};

}  // namespace pourly
