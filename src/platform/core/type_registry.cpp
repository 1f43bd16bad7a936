/*
 * Looks up component types, and the fields and operations within them, by name, giving null for
 * unknown names. The two maps hold plain pointers to descriptions that storage() owns.
 */
#include "platform/core/type_registry.h"

namespace pourly {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const std::function<void(Component&)>* TypeInfo::operation(std::string_view n) const {
  auto it = operations.find(n);
  return it == operations.end() ? nullptr : &it->second;
}

// A static inside a function is built on first use, so types can register during static
// initialisation in any order.
std::unordered_map<std::type_index, TypeInfo*>& TypeRegistry::byType() {
  static std::unordered_map<std::type_index, TypeInfo*> m;
  return m;
}

std::map<std::string, TypeInfo*, std::less<>>& TypeRegistry::byName() {
  static std::map<std::string, TypeInfo*, std::less<>> m;
  return m;
}

std::vector<std::unique_ptr<TypeInfo>>& TypeRegistry::storage() {
  static std::vector<std::unique_ptr<TypeInfo>> s;
  return s;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& m = byName();
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace pourly
