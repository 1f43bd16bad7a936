#pragma once
// A material is a named set of colour properties shared by every renderer that
// uses it: changing "_Color" on the shared material recolours all of them. The
// registry of shared materials lives in the engine's RenderSystem, so every
// engine (and every test) starts with none.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace pourly {

class Material {
 public:
  explicit Material(std::string name) : name_(std::move(name)) {}

  // The running engine's material of this name, made on first use.
  static std::shared_ptr<Material> Shared(const std::string& name);

  const std::string& name() const { return name_; }
  void SetColor(const std::string& property, Color color) { colors_[property] = color; }
  // White for a property never set, so a fresh material leaves tints alone.
  Color GetColor(const std::string& property) const;
  // "_Color": the tint the drawers multiply in.
  Color color() const { return GetColor("_Color"); }

 private:
  std::string name_;
  std::map<std::string, Color, std::less<>> colors_;
};

// Render data of one engine: the shared materials.
class RenderSystem {
 public:
  std::shared_ptr<Material> SharedMaterial(const std::string& name);
  size_t materialCount() const { return materials_.size(); }

 private:
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

class FieldContext;
template <class M, class>
struct FieldCodec;

// "sharedMaterial": "Line" names the shared material; null for none.
template <>
struct FieldCodec<std::shared_ptr<Material>, void> {
  static void read(std::shared_ptr<Material>& v, const nlohmann::json& j, FieldContext& ctx);
};

}  // namespace pourly
