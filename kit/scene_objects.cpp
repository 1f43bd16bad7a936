/*
 * Builds scene documents as JSON in memory. An Object's setters write into its JSON and return the
 * same object, so calls chain, and keys never set stay out of the document. The component helpers
 * make values for With, and Load wraps the finished objects with Scene and hands them to the
 * engine.
 */
#include "kit/scene_objects.h"

namespace pourly::kit {

Object::Object(std::string name) : j_{{"name", std::move(name)}} {}

Object& Object::At(Vec2 p) {
  j_["position"] = {p.x, p.y};
  return *this;
}
Object& Object::At(Vec2 p, float z) {
  j_["position"] = {p.x, p.y, z};
  return *this;
}
Object& Object::Turned(float degrees) {
  j_["rotation"] = {0, 0, degrees};
  return *this;
}
Object& Object::Scaled(float factor) {
  j_["scale"] = {factor, factor, factor};
  return *this;
}
Object& Object::Tagged(std::string tag) {
  j_["tag"] = std::move(tag);
  return *this;
}
Object& Object::OnLayer(std::string layer) {
  j_["layer"] = std::move(layer);
  return *this;
}
Object& Object::Inactive() {
  j_["active"] = false;
  return *this;
}
Object& Object::With(Json component) {
  // The first push_back turns the new key's null into an array.
  j_["components"].push_back(std::move(component));
  return *this;
}
Object& Object::Child(const Object& child) {
  // Copies the child as it is now; later calls on child do not show here.
  j_["children"].push_back(child.json());
  return *this;
}

Json Component(const std::string& type, Json fields) {
  Json c{{"type", type}};
  c.update(fields);
  return c;
}

Json Body(Json fields) {
  return Component("Rigidbody2D", std::move(fields));
}

Json Box(Vec2 size, Json fields) {
  Json f{{"size", {size.x, size.y}}};
  // update overwrites equal keys, so a size of 2 by 2 in fields replaces an argument of 1 by 1.
  f.update(fields);
  return Component("BoxCollider2D", std::move(f));
}

Json Circle(float radius, Json fields) {
  Json f{{"radius", radius}};
  f.update(fields);
  return Component("CircleCollider2D", std::move(f));
}

Json Scene(const std::vector<Object>& objects) {
  // Starts as an array so that an empty list gives [] and not null.
  Json list = Json::array();
  for (const Object& o : objects) list.push_back(o.json());
  return Json{{"objects", std::move(list)}};
}

std::vector<GameObject*> Load(Engine& engine, const std::vector<Object>& objects,
                              const std::string& label) {
  return engine.LoadObjects(Scene(objects), label);
}

}  // namespace pourly::kit
