/*
 * Owns the game objects and drives them frame by frame. Each frame runs pending Starts, fixed
 * steps, Updates, delayed calls and routines, then carries out queued destruction and a requested
 * scene change. Objects are built outside the world while staging_ is above zero; Activate brings
 * a finished tree in, and Awake, OnEnable and Start follow from there. Destroyed entries leave
 * null slots in objects_ and updaters_, which Compact removes later. Subsystems join the frame
 * through lists ordered by rank.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/fnv_hash.h"
#include "platform/core/log.h"
#include "platform/core/scene_reader.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace pourly {
namespace {
Engine* g_current = nullptr;  // the engine's own registry: which engine runs
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  TypeRegistry::Register<Transform>("Transform");
  // Read before this engine is registered, so a build list that fails to load leaves g_current as
  // it was.
  build_ = options_.build ? *options_.build : BuildConfig::Load(options_.assets / "build.json");
  // Engines can nest: the destructor puts the earlier one back, so they must end in reverse order
  // of creation.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Components may reach subsystems as they go, so objects go first.
  ++staging_;
  // Only roots are visited because DestroyTree takes the children along; slots it has emptied are
  // null and skipped.
  for (auto& o : objects_)
    if (o && !o->transform().parent()) DestroyTree(*o);
  objects_.clear();
  templates_.clear();
  // These lists hold raw pointers to components and subsystems, so they are emptied before
  // systems_ frees the subsystems.
  updaters_.clear();
  fixedStep_.clear();
  beforeUpdate_.clear();
  deferred_.clear();
  afterFrame_.clear();
  sceneChange_.clear();
  systems_.clear();
  sceneData_.clear();
  data_.clear();
  // Restored last, so hooks and destructors that run above can still reach this engine through
  // current().
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::exists() {
  return g_current != nullptr;
}

KeyValueStore& Engine::store() {
  if (!store_) throw std::logic_error("the engine has no key-value store");
  return *store_;
}

// ---- frame ----

void Engine::AddSystem(std::type_index type, std::unique_ptr<Subsystem> system, FramePlace place) {
  if (systemIndex_.contains(type))
    throw std::logic_error(std::string("the engine already has a subsystem ") + type.name());
  Subsystem* s = system.get();
  systems_.push_back(std::move(system));
  systemIndex_[type] = systems_.size() - 1;
  // Adds the subsystem to one phase list if its bit is set. upper_bound places equal ranks in
  // order of arrival: with ranks 0, 10, 10, a new 10 goes last and a new 5 goes second.
  auto join = [&](FramePhase phase, std::vector<std::pair<int, Subsystem*>>& list) {
    if (!(place.phases & phase)) return;
    auto at = std::upper_bound(list.begin(), list.end(), place.rank,
                               [](int rank, const auto& entry) { return rank < entry.first; });
    list.insert(at, {place.rank, s});
  };
  join(kFixedStep, fixedStep_);
  join(kBeforeUpdate, beforeUpdate_);
  join(kDeferred, deferred_);
  join(kAfterFrame, afterFrame_);
  join(kSceneChange, sceneChange_);
}

void Engine::Frame(double realDt) {
  clock_.Advance(realDt);
  RunStarts();
  // Time left over carries into the next frame: 2.5 steps' worth runs two steps and keeps half a
  // step.
  accumulator_ += clock_.deltaTime;
  const double step = Clock::kFixedDeltaTime;
  // The small tolerance lets a sum that rounding left just under a step still count as one. That
  // can take the accumulator slightly below zero, which is reset after the loop.
  while (accumulator_ >= step * (1 - 1e-6)) {
    accumulator_ -= step;
    for (size_t i = 0; i < fixedStep_.size(); ++i) fixedStep_[i].second->FixedStep(step);
  }
  if (accumulator_ < 0) accumulator_ = 0;
  for (size_t i = 0; i < beforeUpdate_.size(); ++i) beforeUpdate_[i].second->BeforeUpdate();
  RunUpdates();
  scheduler_.RunDueCalls();
  scheduler_.ResumeRoutines();
  for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i].second->Deferred();
  EndOfFrame();
  for (size_t i = 0; i < afterFrame_.size(); ++i) afterFrame_[i].second->AfterFrame();
}

// Calls one hook and logs a std::exception with component, hook and object path, so one failing
// component does not stop the frame for the others.
void Engine::Guard(Component& c, const char* hook, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log::Error(std::string("error in ") + c.type().name + "." + hook + " on " +
               c.gameObject().path() + ": " + e.what());
  }
}

// Takes the queue out first, so components enabled from within a Start wait for the next frame's
// batch.
void Engine::RunStarts() {
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared even when Start is skipped below, so a component disabled before its Start can be
    // queued again when it is next enabled.
    c->queuedForStart_ = false;
    if (c->started_ || !c->enableCalled_ || c->destroying_) continue;
    // Set before the call: a Start that throws is not tried again.
    c->started_ = true;
    Guard(*c, "Start", &Component::Start);
  }
}

void Engine::RunUpdates() {
  // The count is taken before the loop, so components added by an Update are not visited in this
  // pass. Destroyed ones show up as null.
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c && c->started_ && c->enableCalled_) Guard(*c, "Update", &Component::Update);
  }
}

void Engine::EndOfFrame() {
  // Destroying may queue more (OnDestroy of a component destroying others).
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      // A Ref whose object went earlier, such as a child destroyed with its parent, gives null
      // here; both casts then fail and the entry is skipped.
      Object* o = ref.get();
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyImmediate(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyImmediate(c);
    }
  }
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    // Cleared before the change, so a LoadScene call from the new scene's Awake is kept for the
    // next end of frame.
    pendingScene_.reset();
    try {
      ChangeScene(name);
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
  if (needsCompact_) Compact();
}

// Drops the null slots while keeping the order of the rest, on which the order of Updates and the
// results of the Find methods depend.
void Engine::Compact() {
  needsCompact_ = false;
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
}

// ---- objects ----

GameObject* Engine::NewObject(std::string name, bool asTemplate) {
  // Every object gets its transform as first component. It is marked awoken, so it goes through no
  // Awake. Templates go into a list of their own, out of reach of the searches and of scene
  // changes.
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  raw->template_ = asTemplate;
  auto t = std::make_unique<Transform>();
  t->gameObject_ = raw;
  t->type_ = &TypeRegistry::Of<Transform>();
  t->awoken_ = true;
  raw->transform_ = t.get();
  raw->components_.push_back(std::move(t));
  if (asTemplate) {
    templates_.push_back(std::move(go));
  } else {
    objects_.push_back(std::move(go));
  }
  return raw;
}

GameObject* Engine::CreateObject(std::string name) {
  GameObject* go = NewObject(std::move(name), false);
  // During staging the object stays outside the world until someone activates its tree.
  if (staging_ == 0) Activate(*go);
  return go;
}

void Engine::Activate(GameObject& root) {
  // Every object of the tree joins the world first, so that Awake sees the whole tree.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->inWorld_ = true;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  // A root counts as having an active parent; an attached tree takes on its parent's state.
  Transform* p = root.transform().parent();
  SetHierarchyActive(root, p ? p->gameObject().activeInHierarchy() : true);
}

// Templates get no Updates. On an object still being staged, the component is listed for Updates
// but its hooks wait for Activate.
void Engine::OnComponentAdded(Component& c) {
  GameObject& go = c.gameObject();
  if (go.template_) return;
  if (c.type().updates) updaters_.push_back(&c);
  if (go.inWorld_ && go.activeInHierarchy_) EnableComponent(c);
}

// Awake runs once, the first time the object is active, even if the component itself is disabled.
// Start is queued once, while OnEnable runs at each switch from off to on.
void Engine::EnableComponent(Component& c) {
  Ref<Component> alive(&c);
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Guard(c, "Awake", &Component::Awake);
    // Awake may destroy this very component, so `c` is not touched again without asking the Ref.
    // Awake may also disable it, which is why the state is tested afterwards.
    if (!alive) return;
  }
  if (c.enabled_ && c.gameObject().activeInHierarchy_ && !c.enableCalled_ && !c.destroying_) {
    c.enableCalled_ = true;
    if (!c.started_ && !c.queuedForStart_) {
      c.queuedForStart_ = true;
      startQueue_.push_back(alive);
    }
    Guard(c, "OnEnable", &Component::OnEnable);
  }
}

void Engine::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  // Cleared before the hook, so disabling again from within OnDisable does not call it twice.
  c.enableCalled_ = false;
  Guard(c, "OnDisable", &Component::OnDisable);
}

// Works out the state from the parent's and the object's own flag: a child with its own flag on is
// still inactive under an inactive parent. Without a change this object's hooks are skipped, but
// its children are still visited.
void Engine::SetHierarchyActive(GameObject& go, bool parentActive) {
  if (!go.inWorld_) return;
  Ref<GameObject> alive(&go);
  bool now = parentActive && go.activeSelf_;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    if (!now) scheduler_.StopRoutinesOf(go);
    // The size is read on each pass because a hook may add components. One added to an active
    // object was already enabled by OnComponentAdded, and EnableComponent does nothing for it a
    // second time.
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      if (now)
        EnableComponent(c);
      else
        DisableComponent(c);
      if (!alive) return;
    }
  }
  auto children = go.transform().children();
  for (Transform* child : children) {
    Ref<Transform> childAlive(child);
    if (childAlive && alive) SetHierarchyActive(child->gameObject(), go.activeInHierarchy_);
  }
}

void Engine::OnSetActive(GameObject& go) {
  Transform* p = go.transform().parent();
  SetHierarchyActive(go, p ? p->gameObject().activeInHierarchy_ : true);
}

void Engine::OnParentChanged(GameObject& go) {
  // Keeping across scenes is a property of roots; an object that gains a parent shares the fate of
  // its new root.
  if (go.kept_ && go.transform().parent()) go.kept_ = false;
  OnSetActive(go);
}

void Engine::OnSetEnabled(Component& c) {
  // On an inactive object only the flag changes; EnableComponent reads it when the object becomes
  // active.
  if (!c.gameObject().inWorld_ || !c.gameObject().activeInHierarchy_) return;
  if (c.enabled_)
    EnableComponent(c);
  else
    DisableComponent(c);
}

// Copies a whole tree, then repairs its references, and only then lets hooks run. staging_ stays
// raised meanwhile, so no Awake sees a half-built copy or a field still pointing into the
// original.
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  RefMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  ++staging_;
  // Copies the tree depth-first, keeping child order.
  auto copyTree = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
    GameObject* dst = NewObject(src.name(), false);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.localPosition_ = st.localPosition_;
    dt.localEuler_ = st.localEuler_;
    dt.eulerStale_ = st.eulerStale_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    if (into) {
      dt.parent_ = into;
      into->children_.push_back(&dt);
    }
    map[src.handle().key()] = dst->handle();
    map[st.handle().key()] = dt.handle();
    for (auto& c : src.components_) {
      // NewObject has already made the copy's transform, and components on their way out are not
      // copied.
      if (c.get() == &st || c->destroying_) continue;
      Component* copy = dst->AddClone(*c);
      map[c->handle().key()] = copy->handle();
      copies.emplace_back(c.get(), copy);
    }
    for (Transform* child : st.children()) self(self, child->gameObject(), &dt);
    return dst;
  };
  GameObject* root = copyTree(copyTree, original, nullptr);
  // A field that refers to something inside the original tree is pointed at its copy. A reference
  // to anything outside is not in the map and stays as it is.
  for (auto& [src, copy] : copies)
    for (auto& f : copy->type().fields)
      if (f.remap) f.remap(*copy, map);
  --staging_;
  if (parent) root->transform().SetParent(parent, false);
  // Inside another staged build, the copy waits for the outer tree to be activated.
  if (staging_ == 0) Activate(*root);
  return root;
}

void Engine::Destroy(GameObject* go) {
  if (!go || go->destroyPending_ || go->template_) return;
  // The object lives on until EndOfFrame; the flag keeps repeated calls in a frame from queuing it
  // twice.
  go->destroyPending_ = true;
  destroyQueue_.push_back(Ref<Object>(go));
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (c == c->gameObject_->transform_) {
    Log::Error("a transform cannot be destroyed; destroy its object instead");
    return;
  }
  destroyQueue_.push_back(Ref<Object>(c));
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || c->destroying_ || c == c->gameObject_->transform_) return;
  GameObject& go = c->gameObject();
  // Set first, so a second call from within the hooks below returns at once. OnDisable comes
  // before OnDestroy, and OnDestroy runs only if Awake did.
  c->destroying_ = true;
  DisableComponent(*c);
  if (c->awoken_) Guard(*c, "OnDestroy", &Component::OnDestroy);
  scheduler_.StopRoutines(*c);
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&](auto& p) { return p.get() == c; });
  if (it == go.components_.end()) return;
  std::replace(updaters_.begin(), updaters_.end(), c, static_cast<Component*>(nullptr));
  needsCompact_ = true;
  // Ownership moves out before the entry is erased, so the destructor runs at the end of this
  // function, when the object no longer lists the component.
  std::unique_ptr<Component> owned = std::move(*it);
  go.components_.erase(it);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (!go || !go->alive()) return;
  if (go->template_) {
    Log::Error("templates are not destroyed; destroy the copies");
    return;
  }
  DestroyTree(*go);
}

// Takes a tree down in stages: mark it, disable it, send OnDestroy, invalidate its Refs, and free
// it last. The hooks therefore run while all its objects still exist.
void Engine::DestroyTree(GameObject& go) {
  Ref<GameObject> alive(&go);
  // Everything in the tree is switched off first, then told it goes.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  // Marked up front, so Destroy calls from the hooks do not queue these objects again.
  for (GameObject* g : tree) g->destroyPending_ = true;
  if (go.activeInHierarchy_) {
    go.activeSelf_ = false;
    SetHierarchyActive(go, false);
  }
  // An OnDisable hook may itself have destroyed this tree, and then nothing is left to do.
  if (!alive) return;
  for (GameObject* g : tree) {
    scheduler_.StopRoutinesOf(*g);
    for (auto& c : g->components_) {
      if (c->destroying_) continue;
      c->destroying_ = true;
      if (c->awoken_ && c.get() != g->transform_) Guard(*c, "OnDestroy", &Component::OnDestroy);
    }
  }
  go.transform().Detach();
  // Nothing may reach the tree through a Ref from here on.
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      // Nulled instead of erased because this can be called from an Update, while RunUpdates is
      // walking the list.
      std::replace(updaters_.begin(), updaters_.end(), c.get(), static_cast<Component*>(nullptr));
      c->Invalidate();
    }
    g->Invalidate();
  }
  needsCompact_ = true;
  for (GameObject* g : tree) {
    // Parents come before their children in `tree` and are freed first, so each transform drops
    // its links to relatives before it goes.
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    for (auto& o : objects_)
      if (o.get() == g) {
        o.reset();
        break;
      }
  }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark goes on the root because ChangeScene looks only at roots, so keeping a child keeps
  // its whole tree.
  go->transform().root().gameObject().kept_ = true;
}

// Returns the first match in order of creation. Inactive and staged objects are passed over, and
// null means there was none.
GameObject* Engine::FindWithTag(std::string_view name) const {
  const Tag tag(name);
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view name) const {
  const Tag tag(name);
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// Includes inactive roots but not staged ones, which have not joined the world yet.
std::vector<GameObject*> Engine::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inWorld_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

size_t Engine::objectCount() const {
  return std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o != nullptr; });
}

void Engine::SendApplicationPause(bool paused) {
  // Collected before any call, since a hook may create or destroy objects; a component destroyed
  // on the way gives null from its Ref.
  std::vector<Ref<Component>> targets;
  for (auto& o : objects_)
    if (o && o->inWorld_ && o->activeInHierarchy_)
      for (auto& c : o->components_)
        if (c->enableCalled_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get()) {
      try {
        c->OnApplicationPause(paused);
      } catch (const std::exception& e) {
        Log::Error(std::string("error in OnApplicationPause: ") + e.what());
      }
    }
}

// ---- scenes ----

std::filesystem::path Engine::ScenePath(const std::string& name) const {
  return options_.assets / "scenes" / (name + ".json");
}

// Only records the request for EndOfFrame. A later call in the same frame replaces it, and an
// unknown name is reported when the change is tried.
void Engine::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.scenes.size())) {
    Log::Error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = build_.scenes[buildIndex];
}

// The same seed and scene name give the same numbers at every load. Draws from effectsRandom_ do
// not move random_ along, so the two sequences stay independent.
void Engine::SeedRandomFor(const std::string& scene) {
  // A hash of the name with fixed arithmetic, the same on every platform and library.
  Fnv1a<uint32_t> fnv;
  fnv.Add(scene);
  const uint32_t h = fnv.value();
  random_.seed(options_.seed ^ h);
  effectsRandom_.seed((options_.seed ^ h) + 0x9E3779B9u);
}

// Changes the scene within the call instead of at the end of the frame, and errors reach the
// caller instead of the log.
void Engine::LoadSceneNow(const std::string& name) {
  ChangeScene(name);
}

void Engine::ChangeScene(const std::string& name) {
  if (!build_.hasScene(name))
    throw std::runtime_error("scene \"" + name + "\" is not in the build list");
  const int index = build_.sceneIndex(name);
  // The new scene is built aside first, so a broken file leaves the old one running.
  std::vector<GameObject*> roots = ReadStaged(ScenePath(name));
  // Called while the old scene's objects still exist, and only once the new file has been read
  // without error.
  for (size_t i = 0; i < sceneChange_.size(); ++i) sceneChange_[i].second->BeforeSceneChange();
  for (GameObject* r : rootObjects())
    if (!r->kept_ && std::find(roots.begin(), roots.end(), r) == roots.end()) DestroyTree(*r);
  sceneName_ = name;
  sceneIndex_ = index;
  // Seed and clock are set before the new roots are activated, so their Awake already draws from
  // this scene's sequence and sees its load time.
  SeedRandomFor(name);
  clock_.levelLoadTime = clock_.time;
  clock_.paused = false;  // a pause belongs to the scene it was made in
  for (GameObject* r : roots) {
    Ref<GameObject> alive(r);
    if (alive) Activate(*r);
  }
  sceneData_.clear();
  for (size_t i = 0; i < sceneChange_.size(); ++i) sceneChange_[i].second->AfterSceneChange();
  if (needsCompact_) Compact();
}

// Builds objects without running their hooks; the caller activates the returned roots. When
// `document` is given it is read in place of the file.
std::vector<GameObject*> Engine::ReadStaged(const std::filesystem::path& file,
                                            const nlohmann::json* document) {
  SceneReader reader(*this, file, false);
  ++staging_;
  std::vector<GameObject*> roots;
  try {
    roots = document ? reader.Read(*document) : reader.Read();
  } catch (...) {
    // Undone on failure too; otherwise staging_ would stay raised and later objects would never be
    // activated.
    --staging_;
    throw;
  }
  --staging_;
  return roots;
}

// Adds the file's objects to the running scene; nothing already there is removed.
std::vector<GameObject*> Engine::LoadObjects(const std::filesystem::path& file) {
  std::vector<GameObject*> roots = ReadStaged(file);
  for (GameObject* r : roots) Activate(*r);
  return roots;
}

std::vector<GameObject*> Engine::LoadObjects(const nlohmann::json& document,
                                             const std::string& label) {
  std::vector<GameObject*> roots = ReadStaged(label, &document);
  for (GameObject* r : roots) Activate(*r);
  return roots;
}

// The first request reads the file and later ones return the same template. The engine keeps
// ownership, and a name that fails is not cached, so it is read again next time.
GameObject* Engine::Resource(const std::string& name) {
  auto it = resources_.find(name);
  if (it != resources_.end()) return it->second;
  // Separators and a leading dot are refused, so a name can only mean a file directly in the
  // resources folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
    throw std::runtime_error("bad resource name \"" + name + "\"");
  SceneReader reader(*this, options_.assets / "resources" / (name + ".json"), true);
  auto roots = reader.Read();
  if (roots.size() != 1)
    throw std::runtime_error("resources/" + name + ".json: expected exactly one object");
  resources_[name] = roots[0];
  return roots[0];
}

}  // namespace pourly
