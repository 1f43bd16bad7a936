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
  if (!gameObject().activeInHierarchy()) {
    Log::Error("a routine cannot start on the inactive object " + gameObject().path());
    return {};
  }
  return Engine::current().scheduler().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopAllRoutines() { Engine::current().scheduler().StopRoutines(*this); }

void Destroy(GameObject* object) { Engine::current().Destroy(object); }
void Destroy(Component* component) { Engine::current().Destroy(component); }
void DestroyImmediate(GameObject* object) { Engine::current().DestroyImmediate(object); }
void DestroyImmediate(Component* component) { Engine::current().DestroyImmediate(component); }
void DontDestroyOnLoad(GameObject* object) { Engine::current().DontDestroyOnLoad(object); }
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::current().Instantiate(original, parent);
}

GameObject* Resources::Load(const std::string& name) {
  try {
    return Engine::current().Resource(name);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

void SceneManager::LoadScene(const std::string& name) { Engine::current().LoadScene(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::current().LoadScene(buildIndex); }
const std::string& SceneManager::activeSceneName() { return Engine::current().activeSceneName(); }
int SceneManager::activeSceneBuildIndex() { return Engine::current().activeSceneBuildIndex(); }
int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(Engine::current().build().scenes.size());
}

int LayerMask::NameToLayer(std::string_view name) { return Engine::current().build().layer(name); }
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

float Random::Range(float lo, float hi) {
  // Both ends included, as level designers expect of a jitter range.
  auto& g = Engine::current().random();
  double u = static_cast<double>(g() - g.min()) / static_cast<double>(g.max() - g.min());
  return static_cast<float>(lo + (hi - lo) * u);
}
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(Engine::current().random());
}
void Random::InitState(uint32_t seed) { Engine::current().random().seed(seed); }

float Time::time() { return static_cast<float>(Engine::current().clock().time); }
float Time::deltaTime() { return static_cast<float>(Engine::current().clock().deltaTime); }
float Time::unscaledDeltaTime() {
  return static_cast<float>(Engine::current().clock().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::current().clock().realTime); }
float Time::timeSinceLevelLoad() {
  auto& c = Engine::current().clock();
  return static_cast<float>(c.time - c.levelLoadTime);
}
float Time::timeScale() { return static_cast<float>(Engine::current().clock().timeScale); }
void Time::SetTimeScale(float scale) { Engine::current().clock().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return Engine::current().clock().frameCount; }

}  // namespace pourly
