/*
 * Finds materials by name in the running engine's RenderSystem and reads them from JSON names, so
 * a field loaded from data and a direct Shared() call with the same name hold the same object.
 */
#include "platform/render/material.h"

#include "platform/core/describe.h"

namespace pourly {

std::shared_ptr<Material> Material::Shared(const std::string& name) {
  return Engine::current().data<RenderSystem>().SharedMaterial(name);
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

std::shared_ptr<Material> RenderSystem::SharedMaterial(const std::string& name) {
  auto& slot = materials_[name];
  // The lookup above leaves a null slot for a new name, filled here in place, so later calls
  // return this same material.
  if (!slot) slot = std::make_shared<Material>(name);
  return slot;
}

void FieldCodec<std::shared_ptr<Material>, void>::read(std::shared_ptr<Material>& v, const json& j,
                                                       FieldContext&) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty()) throw FieldError("expected a material name");
  v = Material::Shared(j.get<std::string>());
}

}  // namespace pourly
