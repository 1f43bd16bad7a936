/*
 * Static calls go straight to the UiSystem, which holds the selection and press state; the
 * component keeps none of its own.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/ui_system.h"

namespace pourly {

GameObject* EventSystem::currentSelectedGameObject() {
  return UiSystem::Get().selected();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  UiSystem::Get().SetSelected(go);
}

bool EventSystem::pressStartedOnUi() {
  return UiSystem::Get().pressOnUi();
}

void EventSystem::Awake() {
  UiSystem::Get();
}

}  // namespace pourly
