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

  void Awake() override;
};

}  // namespace pourly
