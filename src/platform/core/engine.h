#pragma once
// The engine: owns every game object, runs the frame (docs/architecture.md, "One
// frame"), loads scenes from the build list and keeps the services the game
// reaches through the static facades (Time, SceneManager, Input, PlayerPrefs...).
// One engine is current at a time; tests make their own.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/build_config.h"
#include "platform/core/game_object.h"
#include "platform/core/input_state.h"
#include "platform/core/schedule.h"
#include "platform/core/time.h"

namespace pourly {

class KeyValueStore;

// The phases of the frame a subsystem works in (Engine::Frame; docs/architecture.md, "One
// frame"), as a set of bits.
enum FramePhase : unsigned {
  kFixedStep = 1u << 0,     // each fixed physics step
  kBeforeUpdate = 1u << 1,  // after physics, before behaviours' Update (the UI takes input)
  kDeferred = 1u << 2,      // after delayed calls and routines (HTTP and device answers)
  kAfterFrame = 1u << 3,    // after the end of the frame (layout, audio clocks)
  kSceneChange = 1u << 4,   // around a scene load: BeforeSceneChange, AfterSceneChange
};

// Where a subsystem stands in the frame: the phases it works in and its rank, which orders the
// subsystems of a phase, lowest first (platform/core/frame_ranks.h lists them).
struct FramePlace {
  unsigned phases = 0;
  int rank = 0;
};

// A service that takes part in the frame (physics, HTTP, the UI's input). Each type says where
// in `static constexpr FramePlace kFrame` and is added to its engine up front (Engine::Add);
// what an engine only keeps, with no frame work, is engine data instead (Engine::data).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void FixedStep(double /*dt*/) {}
  virtual void BeforeUpdate() {}
  virtual void Deferred() {}
  virtual void AfterFrame() {}
  virtual void BeforeSceneChange() {}
  virtual void AfterSceneChange() {}
};

struct EngineOptions {
  std::filesystem::path assets = POURLY_ASSETS_DIR;
  uint32_t seed = 5489;
  // A build list given in code (tests); otherwise assets/build.json is read.
  std::optional<BuildConfig> build;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  // One frame of `realDt` real seconds: clocks, Start, physics, Update,
  // deferred work, end of frame.
  void Frame(double realDt);

  // Objects.
  GameObject* CreateObject(std::string name);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  void DontDestroyOnLoad(GameObject* object);
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const;

  // Scenes. LoadScene takes effect at the end of the frame; LoadSceneNow at once
  // (hosts and tests). A scene that fails to load leaves the current one and
  // logs why; LoadSceneNow throws instead.
  void LoadScene(std::string name);
  void LoadScene(int buildIndex);
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return sceneName_; }
  int activeSceneBuildIndex() const { return sceneIndex_; }
  const BuildConfig& build() const { return build_; }
  const std::filesystem::path& assets() const { return options_.assets; }
  std::filesystem::path ScenePath(const std::string& name) const;

  // Templates from assets/resources/<name>.json, loaded once; throws when missing.
  GameObject* Resource(const std::string& name);
  // Builds objects from a scene file into the current scene; returns the roots.
  std::vector<GameObject*> LoadObjects(const std::filesystem::path& file);
  // The same from a document in memory (scenes built in code); `label` names it in errors.
  std::vector<GameObject*> LoadObjects(const nlohmann::json& document, const std::string& label);

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  InputState& input() { return input_; }
  // The game's random numbers, and a stream of their own for looks (celebrations), so an
  // effect never shifts what the game draws. Both are seeded again at every scene load from
  // the run's seed and the scene's name: a level plays the same whatever ran before it.
  std::mt19937& random() { return random_; }
  std::mt19937& effectsRandom() { return effectsRandom_; }
  void SetStore(std::shared_ptr<KeyValueStore> store) { store_ = std::move(store); }
  KeyValueStore& store();

  // Adds the subsystem of type S, which joins the frame where S::kFrame says; one of a type.
  template <class S, class... Args>
  S& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Subsystem, S>);
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& added = *owned;
    AddSystem(std::type_index(typeid(S)), std::move(owned), S::kFrame);
    return added;
  }
  // The subsystem of type S; throws std::logic_error when none was added.
  template <class S>
  S& system() {
    if (S* s = findSystem<S>()) return *s;
    throw std::logic_error(std::string("the engine has no subsystem ") + typeid(S).name());
  }
  template <class S>
  S* findSystem() {
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
  }

  // What the engine keeps for the game and its services, with no frame work (the settings, a
  // record for the summary): one T an engine, made on first use, gone with the engine.
  template <class T>
  T& data() {
    return Data<T>(data_);
  }
  template <class T>
  T* findData() {
    return FindData<T>(data_);
  }
  // The same, made afresh for every scene: dropped when a scene load has built the new scene.
  template <class T>
  T& sceneData() {
    return Data<T>(sceneData_);
  }
  template <class T>
  T* findSceneData() {
    return FindData<T>(sceneData_);
  }

  // Sent to every active component (window focus lost / regained).
  void SendApplicationPause(bool paused);

  // Called by the object model.
  void OnParentChanged(GameObject& object);
  void OnComponentAdded(Component& component);
  void OnSetActive(GameObject& object);
  void OnSetEnabled(Component& component);

 private:
  friend class SceneReader;
  GameObject* NewObject(std::string name, bool asTemplate);
  void SetHierarchyActive(GameObject& object, bool parentActive);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void Activate(GameObject& root);
  void RunStarts();
  void RunUpdates();
  void EndOfFrame();
  void DestroyTree(GameObject& object);
  void Compact();
  void ChangeScene(const std::string& name);
  // Objects of a file (or of `document`, named by `file`), built but not yet in the world.
  std::vector<GameObject*> ReadStaged(const std::filesystem::path& file,
                                      const nlohmann::json* document = nullptr);
  void SeedRandomFor(const std::string& scene);
  void Guard(Component& c, const char* hook, void (Component::*fn)());
  void AddSystem(std::type_index type, std::unique_ptr<Subsystem> system, FramePlace place);

  struct DataSlot {
    virtual ~DataSlot() = default;
  };
  template <class T>
  struct DataOf : DataSlot {
    T value;
  };
  using DataMap = std::map<std::type_index, std::unique_ptr<DataSlot>>;
  template <class T>
  static T& Data(DataMap& map) {
    auto& slot = map[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<DataOf<T>>();
    return static_cast<DataOf<T>&>(*slot).value;
  }
  template <class T>
  static T* FindData(DataMap& map) {
    auto it = map.find(std::type_index(typeid(T)));
    return it == map.end() ? nullptr : &static_cast<DataOf<T>&>(*it->second).value;
  }

  EngineOptions options_;
  BuildConfig build_;
  Clock clock_;
  Scheduler scheduler_{clock_};
  InputState input_;
  std::mt19937 random_;
  std::mt19937 effectsRandom_;
  std::shared_ptr<KeyValueStore> store_;
  std::vector<std::unique_ptr<Subsystem>> systems_;  // in the order they were added
  std::map<std::type_index, size_t> systemIndex_;
  // Each phase's subsystems by rank (equal ranks: in the order added).
  std::vector<std::pair<int, Subsystem*>> fixedStep_, beforeUpdate_, deferred_, afterFrame_,
      sceneChange_;
  DataMap data_;
  DataMap sceneData_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null = destroyed
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::map<std::string, GameObject*, std::less<>> resources_;
  std::vector<Component*> updaters_;  // components with an Update, creation order
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  bool needsCompact_ = false;
  int staging_ = 0;  // objects made while > 0 wait for Activate
  double accumulator_ = 0;

  std::string sceneName_;
  int sceneIndex_ = -1;
  std::optional<std::string> pendingScene_;
  Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindObjectOfType() const {
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_)
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_)
      o->template ForEachComponent<T>([&](T* t) { out.push_back(t); });
  return out;
}

template <class T>
T* FindObjectOfType() {
  return Engine::current().FindObjectOfType<T>();
}

}  // namespace pourly
