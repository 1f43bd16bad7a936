#pragma once
// A button: a press and a release on the same interactable button calls its
// onClick list, each entry an operation by name on a component of an object
// (what ButtonManager and friends declare in Describe), then the listeners
// added in code. A missing object, component or operation is logged, never fatal.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_element.h"

namespace pourly {

// {"target": "/Path/To/Object", "component": "ButtonManager", "operation": "Home"}
struct ButtonCall {
  Ref<GameObject> target;
  std::string component;
  std::string operation;
  std::string targetPath;  // as written in the scene, for messages
};

// Runs each call in order; a missing object, component or operation, or an error of the
// operation, is logged with `where` in front and the next call still runs.
void RunButtonCalls(const std::string& where, const std::vector<ButtonCall>& calls);

class Button : public UiElement {
 public:
  static void Describe(Describer<Button>& d);

  bool interactable = true;
  std::vector<ButtonCall> onClick;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs onClick and the listeners now (the UI system does this on a click).
  void Click();

  bool raycastTarget() const override { return true; }

 private:
  std::vector<std::function<void()>> listeners_;
};

class FieldContext;
template <class M, class>
struct FieldCodec;
template <>
struct FieldCodec<ButtonCall, void> {
  static void read(ButtonCall& v, const nlohmann::json& j, FieldContext& ctx);
  static void remap(ButtonCall& v, const RefMap& map);
};

}  // namespace pourly
