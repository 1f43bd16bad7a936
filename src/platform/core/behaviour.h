#pragma once
// The base of the game's behaviours, with the engine calls they use most:
// delayed calls by name, routines, and object creation and destruction.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace pourly {

class Behaviour : public Component {
 public:
  // Runs this object's operation `name` (declared in Describe) after `delay` game seconds.
  void Invoke(std::string name, float delay);
  void CancelInvoke(std::string_view name = {});
  bool IsInvoking(std::string_view name = {}) const;

  // Runs at once up to the routine's first wait; ends with the object.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();
};

void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(component.gameObject(), parent);
  return copy->GetComponent<T>();
}

}  // namespace pourly
