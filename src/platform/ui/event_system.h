#pragma once
// The UI's current selection. The component may sit in scenes (as the scene
// object "EventSystem"); the selection itself belongs to the running engine's
// UiSystem, so it works with or without one.
#include "platform/core/component.h"

namespace pourly {

class GameObject;

class EventSystem : public Component {
 public:
  // The selected UI object, or nullptr (also once it is destroyed).
  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);
  // The current (or last) press began on a shown UI element that takes pointer
  // hits, control or not: what lies behind the UI must not take it.
  static bool pressStartedOnUi();

  void Awake() override;
};

}  // namespace pourly
