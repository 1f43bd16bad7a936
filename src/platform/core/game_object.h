#pragma once
// A scene object: name, tag, layer, active flag, its place in the scene tree and
// its components. The engine owns every game object; code holds raw pointers only
// for the moment and Refs across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/tag.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace pourly {

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_.name(); }
  void SetTag(std::string_view tag) { tag_ = Tag(tag); }
  void SetTag(Tag tag) { tag_ = tag; }
  bool CompareTag(std::string_view tag) const { return tag_.name() == tag; }
  bool CompareTag(Tag tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  // "/Root/Child/Name", for messages.
  std::string path() const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
  }
  // GetComponents without a list of its own, for lookups over every object each frame.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) f(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  // Null when the new component destroyed itself (or its object) on creation.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(TypeRegistry::Of<T>()));
  }
  Component* AddComponent(const TypeInfo& type);
  Component* AddClone(const Component& original);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool isTemplate() const { return template_; }
  bool isKept() const { return kept_; }
  bool destroyPending() const { return destroyPending_; }

  // Engine-wide lookups, over the objects active in the loaded scenes.
  static GameObject* Create(std::string name);
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Engine;
  friend class SceneReader;
  std::string name_;
  Tag tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once the engine takes the object in
  bool template_ = false;
  bool kept_ = false;
  bool destroyPending_ = false;
  bool inWorld_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// The first active component of type T in the loaded scenes.
template <class T>
T* FindObjectOfType();

}  // namespace pourly
