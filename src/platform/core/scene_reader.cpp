/*
 * Builds a tree of game objects from a JSON document in two passes. The first walks the objects
 * depth first, creating each one, linking it to its parent, then filling in transform, components,
 * overrides and children. References to other objects cannot be settled on the way, since the
 * target may come later in the document, so field readers queue them through DeferObject and Read
 * resolves them once the tree is complete. Any exception in either pass discards every root built
 * so far. Roots and queued references stay in the reader after a successful read, so use one
 * reader per document.
 */
#include "platform/core/scene_reader.h"

#include <algorithm>
#include <fstream>

#include "platform/core/engine.h"

namespace pourly {
namespace {

// The closed list of members an object may have; anything else is an error, so that a misspelt key
// is not silently ignored. A new key needs an entry here as well as its handling in ReadObject.
const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                             "scale", "components", "children", "template", "override"};

bool knownObjectKey(const std::string& k) {
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

// Gives the path relative to the working directory, with forward slashes, for use in messages. If
// that cannot be worked out, the path is used as given.
std::string label(const std::filesystem::path& file) {
  std::error_code ec;
  auto rel = std::filesystem::proximate(file, ec);
  return (ec ? file : rel).generic_string();
}

}  // namespace

// fileLabel_ is made from file_, not from the moved parameter, so file_ must stay declared before
// fileLabel_ in the class.
SceneReader::SceneReader(Engine& engine, std::filesystem::path file, bool asTemplates)
    : engine_(engine),
      file_(std::move(file)),
      fileLabel_(label(file_)),
      asTemplates_(asTemplates) {}

// With an empty objectPath the message holds just the file and the problem, as for errors in the
// document itself or in a root that has no usable name.
void SceneReader::Fail(const std::string& objectPath, const std::string& what) const {
  throw SceneError(fileLabel_ + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what);
}

std::vector<GameObject*> SceneReader::Read() {
  std::ifstream in(file_);
  if (!in) throw SceneError(fileLabel_ + ": cannot open the file");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneError(fileLabel_ + ": not valid JSON: " + e.what());
  }
  return Read(doc);
}

std::vector<GameObject*> SceneReader::Read(const nlohmann::json& doc) {
  // Everything that can throw after the first object exists must stay inside this try, or
  // half-built objects would be left in the engine.
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      Fail("", "expected an object with an \"objects\" list");
    for (auto& [k, v] : doc.items())
      if (k != "objects" && k != "comment") Fail("", "unknown member \"" + k + "\"");
    for (auto& o : doc["objects"]) ReadObject(o, nullptr, "");
    // Runs after all objects are built, so a reference may point forwards, backwards or to the
    // object that holds it.
    for (auto& p : pending_) {
      GameObject* target = Resolve(p.path);
      if (!target) throw SceneError(fileLabel_ + ": " + p.where + ": no object at " + p.path);
      try {
        p.assign(target);
      } catch (const FieldError& e) {
        throw SceneError(fileLabel_ + ": " + p.where + ": " + e.what());
      }
    }
  } catch (...) {
    Discard();
    throw;
  }
  return roots_;
}

// Templates are removed from the engine's template list by pointer, while scene objects go through
// DestroyTree. Children need no entry in roots_ because they are reached from their root.
void SceneReader::Discard() {
  for (GameObject* r : roots_) {
    if (asTemplates_) {
      auto& t = engine_.templates_;
      t.erase(std::remove_if(t.begin(), t.end(), [&](auto& p) { return p.get() == r; }), t.end());
    } else {
      engine_.DestroyTree(*r);
    }
  }
  roots_.clear();
  engine_.needsCompact_ = true;
}

// Looks only among the roots of this document, and the first match wins at each level.
// "/Canvas/Bar" gives the parts "Canvas" and "Bar": the first picks a root, the rest go down
// through direct children. A path without a leading slash, or just "/", gives null.
GameObject* SceneReader::Resolve(const std::string& path) const {
  if (path.size() < 2 || path[0] != '/') return nullptr;
  std::vector<std::string> parts;
  size_t start = 1;
  // For "/A/B" (size 4) start goes 1, 3, 5 and the loop ends with two parts. A trailing slash, as
  // in "/A/", adds an empty last part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  GameObject* cur = nullptr;
  for (GameObject* r : roots_)
    if (r->name() == parts[0]) {
      cur = r;
      break;
    }
  for (size_t i = 1; cur && i < parts.size(); ++i) {
    Transform* t = cur->transform().Find(parts[i]);
    cur = t ? &t->gameObject() : nullptr;
  }
  return cur;
}

// currentWhere_ is stored now because it will name a different field by the time the reference is
// resolved.
void SceneReader::DeferObject(std::string path, std::function<void(GameObject*)> assign) {
  pending_.push_back({std::move(path), std::move(assign), currentWhere_});
}

// Turns whatever the engine throws into a FieldError, the type that ApplyFields catches to add the
// object path and field name.
GameObject* SceneReader::Resource(const std::string& name) {
  try {
    return engine_.Resource(name);
  } catch (const std::exception& e) {
    throw FieldError(std::string("resource \"") + name + "\": " + e.what());
  }
}

// Creates one object and recurses into its children. The object is linked to its parent or to
// roots_ before its other members are read, so a failure in any of them can still reach it for
// clean-up.
GameObject* SceneReader::ReadObject(const nlohmann::json& j, Transform* parent,
                                    const std::string& parentPath) {
  if (!j.is_object()) Fail(parentPath, "expected an object description");
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    Fail(parentPath, "every object needs a \"name\" text");
  std::string name = j["name"].get<std::string>();
  // The slash separates the parts of a path in Resolve, so a name containing one could never be
  // found.
  if (name.find('/') != std::string::npos) Fail(parentPath, "name: no \"/\" in object names");
  std::string path = parentPath + "/" + name;
  for (auto& [k, v] : j.items())
    if (!knownObjectKey(k)) Fail(path, "unknown member \"" + k + "\"");

  GameObject* go = nullptr;
  if (j.contains("template")) {
    if (asTemplates_) Fail(path, "template: templates cannot contain template copies");
    if (!j["template"].is_string()) Fail(path, "template: expected a resource name");
    GameObject* original = nullptr;
    try {
      original = engine_.Resource(j["template"].get<std::string>());
    } catch (const std::exception& e) {
      Fail(path, std::string("template: ") + e.what());
    }
    go = engine_.Instantiate(*original);
    go->SetName(name);
  } else {
    go = engine_.NewObject(name, asTemplates_);
  }
  // Linked by hand rather than with SetParent, because positions in the file are local and must
  // not be recomputed to keep a world placement. ReadTransform then marks the change.
  if (parent) {
    go->transform().parent_ = parent;
    parent->children_.push_back(&go->transform());
  } else {
    // Kept at once, so that a failure further down discards it with the rest.
    roots_.push_back(go);
    if (asTemplates_ && roots_.size() > 1)
      Fail(path, "a resource file holds exactly one root object");
  }

  if (j.contains("tag")) {
    if (!j["tag"].is_string()) Fail(path, "tag: expected a text");
    std::string tag = j["tag"].get<std::string>();
    if (!engine_.build().hasTag(tag))
      Fail(path, "tag: \"" + tag + "\" is not a tag of the build list");
    go->tag_ = Tag(tag);
  }
  if (j.contains("layer")) {
    auto& l = j["layer"];
    // Stays -1 when the value is neither text nor an integer, so that case ends in the same error
    // as a number out of range.
    int layer = -1;
    if (l.is_string())
      layer = engine_.build().layer(l.get<std::string>());
    else if (l.is_number_integer())
      layer = l.get<int>();
    if (layer < 0 || layer > 31)
      Fail(path, "layer: expected a layer name of the build list or 0 to 31");
    go->layer_ = layer;
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) Fail(path, "active: expected true or false");
    go->activeSelf_ = j["active"].get<bool>();
  }
  ReadTransform(*go, j, path);
  if (j.contains("components")) {
    if (!j["components"].is_array()) Fail(path, "components: expected a list");
    for (auto& c : j["components"]) ReadComponent(*go, c, path);
  }
  if (j.contains("override")) {
    if (!j["override"].is_object()) Fail(path, "override: expected {\"Type\": {fields}}");
    // Runs after "components", so it can reach both the components of a template copy and those
    // just added. If several have the same type, the last one is changed.
    for (auto& [type, fields] : j["override"].items()) {
      Component* target = nullptr;
      for (auto& c : go->components_)
        if (c->type().name == type) target = c.get();
      if (!target) Fail(path, "override: no " + type + " on this object");
      ApplyFields(*target, fields, path, false);
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) Fail(path, "children: expected a list");
    for (auto& c : j["children"]) ReadObject(c, &go->transform(), path);
  }
  return go;
}

// Members that are absent keep the current value, which for a template copy is the template's. A
// lone number sets z for rotation (45 gives a turn of 45 degrees about z) and all three axes for
// scale (2 gives 2, 2, 2). With two numbers z is kept: [3, 4] over z = 5 gives 3, 4, 5.
void SceneReader::ReadTransform(GameObject& go, const nlohmann::json& j, const std::string& path) {
  Transform& t = go.transform();
  auto vec = [&](const char* key, Vec3 fallback, bool scalarIsZ) -> Vec3 {
    if (!j.contains(key)) return fallback;
    auto& v = j[key];
    if (v.is_number()) {
      float f = v.get<float>();
      return scalarIsZ ? Vec3{fallback.x, fallback.y, f} : Vec3{f, f, f};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3 ||
        !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
      Fail(path, std::string(key) + ": expected [x, y] or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : fallback.z};
  };
  t.localPosition_ = vec("position", t.localPosition_, false);
  // The helper would accept a lone number here and spread it over all three axes, which makes no
  // sense for a position.
  if (j.contains("position") && j["position"].is_number())
    Fail(path, "position: expected [x, y] or [x, y, z]");
  if (j.contains("rotation")) {
    t.localEuler_ = vec("rotation", t.localEuler_, true);
    t.localRotation_ = Quat::Euler(t.localEuler_);
    // The angles are kept exactly as written instead of being worked out again from the
    // quaternion.
    t.eulerStale_ = false;
  }
  t.localScale_ = vec("scale", t.localScale_, false);
  t.Changed();
}

void SceneReader::ReadComponent(GameObject& go, const nlohmann::json& j, const std::string& path) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    Fail(path, "components: each needs a \"type\" text");
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  // Transform is refused because every object already has its own, set through "position",
  // "rotation" and "scale".
  if (!type || typeName == "Transform") Fail(path, "unknown component type \"" + typeName + "\"");
  auto c = type->create();
  Component* raw = c.get();
  // The owner and type must be set before ApplyFields, which looks up the fields through c.type().
  raw->gameObject_ = &go;
  raw->type_ = type;
  go.components_.push_back(std::move(c));
  ApplyFields(*raw, j, path, true);
  // Told to the engine only after the fields are set. References to other objects are still
  // unassigned at this point.
  engine_.OnComponentAdded(*raw);
}

void SceneReader::ApplyFields(Component& c, const nlohmann::json& j, const std::string& path,
                              bool isNew) {
  const TypeInfo& type = c.type();
  if (!j.is_object()) Fail(path, type.name + ": expected an object of fields");
  for (auto& [key, value] : j.items()) {
    // ReadComponent has already used "type" to create the component. In an override it gets no
    // such exception and is looked up like any other field.
    if (isNew && key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) Fail(path, type.name + ".enabled: expected true or false");
      c.enabled_ = value.get<bool>();
      continue;
    }
    const FieldInfo* f = type.field(key);
    if (!f) Fail(path, type.name + "." + key + ": unknown field");
    // Must be set before the read, since DeferObject copies it if the field turns out to be a
    // reference.
    currentWhere_ = path + ": " + type.name + "." + key;
    try {
      f->read(c, value, *this);
    } catch (const FieldError& e) {
      Fail(path, type.name + "." + key + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
      Fail(path, type.name + "." + key + ": " + e.what());
    }
  }
}

}  // namespace pourly
