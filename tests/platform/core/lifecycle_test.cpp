/*
 * Pins down the order in which the engine calls behaviour hooks. Recorder components append
 * "label.Hook" strings to a list owned by the fixture, and each test takes that list after a step
 * and compares it with the exact sequence expected. Creation hooks run inside AddComponent when
 * the object is active, while Start and Update wait for a frame. A second fixture covers
 * components that vanish during creation and types used before they are registered.
 */
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// AddComponent builds a Recorder without arguments, so the list is reached through this global. It
// points into the running fixture and is null between tests.
std::vector<std::string>* g_events = nullptr;

// Writes every hook it receives into the test's event list.
class Recorder : public Behaviour {
 public:
  // Read each time a hook fires, so hooks that run inside AddComponent still record the default
  // "r".
  std::string label = "r";
  void Awake() override { log("Awake"); }
  void OnEnable() override { log("OnEnable"); }
  void Start() override { log("Start"); }
  void Update() override { log("Update"); }
  void OnDisable() override { log("OnDisable"); }
  void OnDestroy() override { log("OnDestroy"); }
  static void Describe(Describer<Recorder>& d) { d.field("label", &Recorder::label); }

 private:
  void log(const char* hook) {
    if (g_events) g_events->push_back(label + "." + hook);
  }
};

class LifecycleTest : public testing::EngineTest {
 protected:
  LifecycleTest() {
    g_events = &events;
    TypeRegistry::Register<Recorder>("Recorder");
  }
  // Clears the pointer before the events member is destroyed. The base fixture is torn down later
  // still, and a hook fired then must not write to a dead vector.
  ~LifecycleTest() override { g_events = nullptr; }
  // Empties the list as it returns it, so each check sees only what happened since the previous
  // take().
  std::vector<std::string> take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, CreationEnableStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(take(), (V{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(take(), (V{"r.Start", "r.Update"}));
  Frame();
  EXPECT_EQ(take(), (V{"r.Update"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  take();
  // Awake and OnEnable have already run and Start is still pending. The two frames below show that
  // a disabled behaviour does not use up its Start.
  r->SetEnabled(false);
  EXPECT_EQ(take(), (V{"r.OnDisable"}));
  Frames(2);
  EXPECT_TRUE(take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(take(), (V{"r.OnEnable"}));
  Frame();
  EXPECT_EQ(take(), (V{"r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  // The parent is switched off before the component is added, so the child is inactive through its
  // parent and even Awake is held back.
  parent->SetActive(false);
  child->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(take().empty());
  parent->SetActive(true);
  EXPECT_EQ(take(), (V{"r.Awake", "r.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(take(), (V{"r.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesRefs) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<GameObject> ref(go);
  Ref<Recorder> rr(r);
  Frame();
  take();
  Destroy(go);
  EXPECT_TRUE(ref);  // still there for the rest of this frame
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rr);
  // Destroy only marks the object: it still gets this frame's Update, and the two teardown hooks
  // follow at the end of the frame.
  EXPECT_EQ(take(), (V{"r.Update", "r.OnDisable", "r.OnDestroy"}));
  Frame();
  EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DestroyImmediateTakesTheSubtree) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>();
  Ref<GameObject> c(child);
  take();
  DestroyImmediate(parent);
  EXPECT_FALSE(c);
  // No frame has run, so both hooks were called inside DestroyImmediate itself.
  EXPECT_EQ(take(), (V{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  struct Spawner : Behaviour {
    void Update() override {
      // Awake and OnEnable run here, in the middle of the update pass, but Start has to wait for
      // the next frame. The flag limits the spawner to one object, which keeps the second frame's
      // events unambiguous.
      if (!spawned) GameObject::Create("x")->AddComponent<Recorder>();
      spawned = true;
    }
    bool spawned = false;
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Frame();
  EXPECT_EQ(take(), (V{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(take(), (V{"r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrder) {
  // Labels are set after AddComponent returns, so the creation events all read "r." and are thrown
  // away by the take() below.
  for (const char* l : {"a", "b", "c"}) GameObject::Create(l)->AddComponent<Recorder>()->label = l;
  take();
  Frame();
  Frame();
  // Every pending Start runs before the first Update; the two are not interleaved object by
  // object.
  EXPECT_EQ(take(), (V{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                       "a.Update", "b.Update", "c.Update"}));
}

TEST_F(LifecycleTest, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // The thrower is created first and so updates first. The recorder's Update therefore shows that
  // the loop continued past the exception.
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>();
  LogCapture log;
  take();
  Frame();
  EXPECT_EQ(take(), (V{"r.Start", "r.Update"}));
  EXPECT_TRUE(log.containsPart("boom"));
}

}  // namespace
}  // namespace pourly

namespace pourly {
namespace {

// Destroys its own object while AddComponent is still running, so AddComponent has to notice this
// and return null instead of a dangling pointer.
struct SelfRemover : Behaviour {
  void Awake() override { DestroyImmediate(&gameObject()); }
};
struct LateNamed : Behaviour {};

class ComponentCreationTest : public testing::EngineTest {};

TEST_F(ComponentCreationTest, AComponentThatRemovesItsObjectOnCreationReadsNull) {
  GameObject* go = GameObject::Create("gone");
  Ref<GameObject> ref(go);
  EXPECT_EQ(go->AddComponent<SelfRemover>(), nullptr);
  EXPECT_FALSE(ref);
}

TEST_F(ComponentCreationTest, ATypeUsedBeforeItsRegistrationGetsItsSceneName) {
  // The type is used here before it has a name. Registering it afterwards must name the entry
  // already in use, because a second entry would make the two lookups below differ.
  GameObject::Create("early")->AddComponent<LateNamed>();
  TypeRegistry::Register<LateNamed>("LateNamed");
  ASSERT_NE(TypeRegistry::Find("LateNamed"), nullptr);
  EXPECT_EQ(&TypeRegistry::Of<LateNamed>(), TypeRegistry::Find("LateNamed"));
}

}  // namespace
}  // namespace pourly
