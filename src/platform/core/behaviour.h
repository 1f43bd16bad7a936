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

class Resources {
 public:
  // The template named `name` (assets/resources/<name>.json), or nullptr (logged).
  static GameObject* Load(const std::string& name);
};

class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static const std::string& activeSceneName();
  static int activeSceneBuildIndex();
  static int sceneCountInBuildSettings();
};

class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static int GetMask(std::initializer_list<std::string_view> names);
};

class Random {
 public:
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  static void InitState(uint32_t seed);
};

}  // namespace pourly
