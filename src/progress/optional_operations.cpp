/*
 * Finds a component by its registered type name and runs one of its operations by name, so callers
 * need not know the type when they are compiled. CallOperationOf joins the two steps and turns a
 * miss in either into false and a log line. The calls already logged are kept in a subsystem of
 * the engine.
 */
#include "progress/optional_operations.h"

#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace pourly {
namespace {

// Searches depth first: an object's own components, then each child's subtree. An object about to
// be destroyed is skipped with everything below it, and the type has to match exactly, so a
// derived type is not found.
Component* FindIn(GameObject& object, const TypeInfo& type) {
  if (object.destroyPending()) return nullptr;
  for (auto& c : object.components())
    if (&c->type() == &type && c->alive()) return c.get();
  for (Transform* child : object.transform().children())
    if (Component* c = FindIn(child->gameObject(), type)) return c;
  return nullptr;
}

// The calls already reported as going nowhere in this run, so each is logged once and a
// missing controller does not flood the log once per level.
struct MissingCalls : Subsystem {
  std::set<std::string> reported;
};

void ReportMissing(std::string_view typeName, std::string_view operation, const char* what) {
  // The key is "Type.operation" without the reason, so a missing component and, later, a missing
  // operation of the same call share one log line.
  ReportMissingOnce(std::string(typeName) + "." + std::string(operation), what);
}

}  // namespace

void ReportMissingOnce(std::string_view call, std::string_view what) {
  if (!Engine::exists()) return;
  // emplace tells whether the call was new to the set; a repeated one ends here.
  if (!Engine::current().system<MissingCalls>().reported.emplace(call).second) return;
  Log::Info(std::string(call) + ": " + std::string(what) + "; the call does nothing");
}

bool CallOperation(Component& target, std::string_view operation) {
  const auto* op = target.type().operation(operation);
  if (!op) return false;
  (*op)(target);
  return true;
}

Component* FindComponentOfTypeName(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  // An unregistered name gives null just as a registered type with no live component does, so
  // callers cannot tell the two apart.
  if (!type || !Engine::exists()) return nullptr;
  for (GameObject* root : Engine::current().rootObjects())
    if (Component* c = FindIn(*root, *type)) return c;
  return nullptr;
}

bool CallOperationOf(std::string_view typeName, std::string_view operation) {
  Component* c = FindComponentOfTypeName(typeName);
  if (!c) {
    ReportMissing(typeName, operation, "no such component in the game");
    return false;
  }
  if (!CallOperation(*c, operation)) {
    ReportMissing(typeName, operation, "the component has no such operation");
    return false;
  }
  return true;
}

}  // namespace pourly
