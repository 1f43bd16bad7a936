#pragma once
// What the engine knows of each component type: its name in scene files, how to
// create and copy it, its scene-set fields and its named operations (buttons and
// delayed calls). A type describes itself once, in a static Describe function.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace pourly {

class FieldContext;

// Old handle -> new handle, for references inside a copied object tree.
using RefMap = std::unordered_map<uint64_t, Handle>;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
  std::function<void(Component&, const RefMap&)> remap;  // empty for plain values
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> operations;
  bool updates = false;  // overrides Update, so the frame loop must call it
  // Overrides a contact hook, so physics must tell it of contacts; nobody else is told.
  bool hearsContacts = false;

  const FieldInfo* field(std::string_view n) const;
  const std::function<void(Component&)>* operation(std::string_view n) const;
};

template <class T>
class Describer;

template <class T>
concept SelfDescribing = requires(Describer<T>& d) {
  T::Describe(d);
};

class TypeRegistry {
 public:
  template <class T>
  static const TypeInfo& Register(std::string name) {
    auto& slot = byType()[std::type_index(typeid(T))];
    if (slot) {
      // Made earlier under its C++ name by code that added it before registration:
      // it takes its scene-file name now.
      if (slot->name == typeid(T).name() && slot->name != name) {
        byName().erase(slot->name);
        slot->name = std::move(name);
        byName()[slot->name] = slot;
      }
      return *slot;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->create = [] { return std::make_unique<T>(); };
    info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    info->updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info->hearsContacts =
        !std::is_same_v<decltype(&T::OnCollisionEnter2D),
                        void (Component::*)(const Collision2D&)> ||
        !std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>;
    slot = info.get();
    byName()[slot->name] = slot;
    if constexpr (SelfDescribing<T>) {
      Describer<T> d(*info);
      T::Describe(d);
    }
    storage().push_back(std::move(info));
    return *slot;
  }

  // The type's description, registering it under its C++ name if nobody has.
  template <class T>
  static const TypeInfo& Of() {
    auto& map = byType();
    auto it = map.find(std::type_index(typeid(T)));
    if (it != map.end() && it->second) return *it->second;
    return Register<T>(typeid(T).name());
  }

  static const TypeInfo* Find(std::string_view name);

 private:
  static std::unordered_map<std::type_index, TypeInfo*>& byType();
  static std::map<std::string, TypeInfo*, std::less<>>& byName();
  static std::vector<std::unique_ptr<TypeInfo>>& storage();
};

// Filled by a type's Describe function; defined in describe.h, which the
// type's own .cpp file includes.
template <class T>
class Describer {
 public:
  explicit Describer(TypeInfo& info) : info_(info) {}
  template <class M>
  Describer& field(std::string name, M T::*member);
  Describer& op(std::string name, void (T::*fn)()) {
    info_.operations[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }

 private:
  TypeInfo& info_;
};

}  // namespace pourly
