/*
 * Loads, checks and runs the calls a button makes when clicked. The codec turns each scene entry
 * into a ButtonCall, rejecting unknown names at load; Click then passes the list to
 * RunButtonCalls, which looks up object, component and operation again each time, and afterwards
 * runs the listeners added in code.
 */
#include "platform/ui/button.h"

#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace pourly {

void Button::Describe(Describer<Button>& d) {
  DescribeElement(d);
  d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

namespace {

// Matches the exact type name and returns the first hit, so a second component of the same type is
// not reached.
Component* FindComponent(GameObject& go, const std::string& typeName) {
  for (Component* c : go.GetComponents<Component>())
    if (c->type().name == typeName) return c;
  return nullptr;
}

}  // namespace

void RunButtonCalls(const std::string& where, const std::vector<ButtonCall>& calls) {
  for (const ButtonCall& call : calls) {
    // Resolved per call, because an earlier call in the list may have changed the objects that
    // later ones name.
    GameObject* target = call.target.get();
    if (!target) {
      Log::Error(where + "the object " + (call.targetPath.empty() ? "of a call" : call.targetPath) +
                 " is gone");
      continue;
    }
    Component* c = FindComponent(*target, call.component);
    if (!c) {
      Log::Error(where + target->path() + " has no " + call.component);
      continue;
    }
    auto* op = c->type().operation(call.operation);
    if (!op) {
      Log::Error(where + call.component + " has no operation " + call.operation);
      continue;
    }
    try {
      (*op)(*c);
    } catch (const std::exception& e) {
      Log::Error(where + call.component + "." + call.operation + ": " + e.what());
    }
  }
}

void Button::Click() {
  const std::string where = "Button " + gameObject().path() + ": ";
  // A call may change the list (or destroy this object at the end of the frame).
  std::vector<ButtonCall> calls = onClick;
  // Copied so that a listener can add or clear listeners without disturbing the loop; one added
  // during a click first runs on the next. The interactable flag is not consulted here.
  auto listeners = listeners_;
  RunButtonCalls(where, calls);
  for (auto& listener : listeners) {
    try {
      listener();
    } catch (const std::exception& e) {
      Log::Error(where + "listener: " + e.what());
    }
  }
}

void FieldCodec<ButtonCall, void>::read(ButtonCall& v, const json& j, FieldContext& ctx) {
  if (!j.is_object())
    throw FieldError(
        "expected {\"target\": \"/Path\", \"component\": \"Type\", \"operation\": \"Name\"}");
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "operation")
      throw FieldError("unknown member \"" + key + "\" (expected target, component, operation)");
  // The contains test must come first, since indexing a const json object with a missing key is
  // undefined.
  for (const char* key : {"target", "component", "operation"})
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
      throw FieldError(std::string("\"") + key + "\" needs a text");
  v.component = j["component"].get<std::string>();
  v.operation = j["operation"].get<std::string>();
  // Typos show when the scene loads, not on the player's first tap.
  const TypeInfo* type = TypeRegistry::Find(v.component);
  if (!type) throw FieldError("unknown component type \"" + v.component + "\"");
  if (!type->operation(v.operation))
    throw FieldError(v.component + " has no operation \"" + v.operation + "\"");
  FieldCodec<Ref<GameObject>>::read(v.target, j["target"], ctx);
  // Kept beside the reference because RunButtonCalls needs a name to log once the object is gone.
  v.targetPath = j["target"].get<std::string>();
}

void FieldCodec<ButtonCall, void>::remap(ButtonCall& v, const RefMap& map) {
  // Only the object reference is remapped; component and operation are plain names that fit the
  // new target as well.
  FieldCodec<Ref<GameObject>>::remap(v.target, map);
}

}  // namespace pourly
