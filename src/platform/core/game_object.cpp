/*
 * Implements scene objects that own their components, and the part of those components that needs
 * the owner or the engine. Local state changes first, then the current engine is told through its
 * On... hooks; lookups and creation pass straight to it. A new component gets its owner and type
 * before the engine hears of it, since code run from that hook may already use both.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace pourly {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Refs must read empty before any component destructor runs. The base destructor removes the
  // handle again, which does nothing because the generation has moved on.
  Invalidate();
  // Components go last-added first; the transform stays until the end.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside the world only the flag is stored.
  if (inWorld_) Engine::current().OnSetActive(*this);
}

std::string GameObject::path() const {
  std::string p;
  // Walks up to the root, prepending each name: "/Name", then "/Child/Name", then
  // "/Root/Child/Name".
  for (const Transform* t = transform_; t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  auto c = type.create();
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(c));
  // Its Awake may destroy it, or this whole object: read nothing of either afterwards.
  Ref<Component> alive(raw);
  Engine::current().OnComponentAdded(*raw);
  return alive.get();
}

Component* GameObject::AddClone(const Component& original) {
  auto c = original.type().clone(original);
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->type_ = &original.type();
  components_.push_back(std::move(c));
  Ref<Component> alive(raw);
  Engine::current().OnComponentAdded(*raw);
  return alive.get();
}

GameObject* GameObject::Create(std::string name) {
  return Engine::current().CreateObject(std::move(name));
}
GameObject* GameObject::Find(std::string_view name) {
  return Engine::current().Find(name);
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
  return Engine::current().FindWithTag(tag);
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return Engine::current().FindGameObjectsWithTag(tag);
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_) Engine::current().OnSetEnabled(*this);
}

bool Component::isActiveAndEnabled() const {
  // A component without an owner counts as inactive.
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace pourly
