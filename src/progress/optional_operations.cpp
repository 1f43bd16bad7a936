#include "progress/optional_operations.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace pourly {
namespace {

Component* FindIn(GameObject& object, const TypeInfo& type) {
  if (object.destroyPending()) return nullptr;
  for (auto& c : object.components())
    if (&c->type() == &type && c->alive()) return c.get();
  for (Transform* child : object.transform().children())
    if (Component* c = FindIn(child->gameObject(), type)) return c;
  return nullptr;
}

}  // namespace

bool CallOperation(Component& target, std::string_view operation) {
  const auto* op = target.type().operation(operation);
  if (!op) return false;
  (*op)(target);
  return true;
}

Component* FindComponentOfTypeName(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type || !Engine::exists()) return nullptr;
  for (GameObject* root : Engine::current().rootObjects())
    if (Component* c = FindIn(*root, *type)) return c;
  return nullptr;
}

bool CallOperationOf(std::string_view typeName, std::string_view operation) {
  Component* c = FindComponentOfTypeName(typeName);
  return c && CallOperation(*c, operation);
}

}  // namespace pourly
