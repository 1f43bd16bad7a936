/*
 * Forwards each call to whichever engine is current at that moment, so a current engine is needed
 * whenever one is made. Delayed calls and routines go to the scheduler with the behaviour itself
 * as their owner, while the free functions go straight to the engine.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pourly {

void Behaviour::Invoke(std::string name, float delay) {
  Engine::current().scheduler().Invoke(*this, std::move(name), delay);
}
void Behaviour::CancelInvoke(std::string_view name) {
  Engine::current().scheduler().CancelInvoke(*this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
  return Engine::current().scheduler().IsInvoking(*this, name);
}
RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Refused before the scheduler sees it: the caller gets a default handle and a log line, not an
  // exception, and the routine passed in is dropped.
  if (!gameObject().activeInHierarchy()) {
    Log::Error("a routine cannot start on the inactive object " + gameObject().path());
    return {};
  }
  return Engine::current().scheduler().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopAllRoutines() {
  Engine::current().scheduler().StopRoutines(*this);
}

void Destroy(GameObject* object) {
  Engine::current().Destroy(object);
}
void Destroy(Component* component) {
  Engine::current().Destroy(component);
}
void DestroyImmediate(GameObject* object) {
  Engine::current().DestroyImmediate(object);
}
void DestroyImmediate(Component* component) {
  Engine::current().DestroyImmediate(component);
}
void DontDestroyOnLoad(GameObject* object) {
  Engine::current().DontDestroyOnLoad(object);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::current().Instantiate(original, parent);
}

}  // namespace pourly
