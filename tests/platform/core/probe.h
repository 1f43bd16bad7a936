#pragma once
// Test behaviours with one field of every kind the scene files know.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/describe.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

class Probe : public Behaviour {
 public:
  float number = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  Vec3 point{};
  Color tint{};
  Ref<GameObject> other;
  Ref<Probe> otherProbe;
  Ref<Transform> parentTransform;
  std::vector<Ref<GameObject>> list;
  Ref<GameObject> prefab;
  int calls = 0;
  std::string order;  // the lettered operations, in the order they ran

  void Poke() { ++calls; }
  void A() { order += 'a'; }
  void B() { order += 'b'; }
  void C() { order += 'c'; }
  static void Describe(Describer<Probe>& d) {
    d.field("number", &Probe::number)
        .field("count", &Probe::count)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("point", &Probe::point)
        .field("tint", &Probe::tint)
        .field("other", &Probe::other)
        .field("otherProbe", &Probe::otherProbe)
        .field("parentTransform", &Probe::parentTransform)
        .field("list", &Probe::list)
        .field("prefab", &Probe::prefab)
        .op("Poke", &Probe::Poke)
        .op("A", &Probe::A)
        .op("B", &Probe::B)
        .op("C", &Probe::C);
  }
};

// The long-lived kind: the first one is kept across scene loads, later copies
// remove themselves at creation.
class Keeper : public Behaviour {
 public:
  static inline Ref<Keeper> instance;
  std::string label;
  void Awake() override {
    if (instance) {
      DestroyImmediate(&gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
  }
  static void Describe(Describer<Keeper>& d) { d.field("label", &Keeper::label); }
};

inline void RegisterProbeTypes() {
  TypeRegistry::Register<Probe>("Probe");
  TypeRegistry::Register<Keeper>("Keeper");
}

// An engine on the fixture assets (tests/fixtures/assets), with the probe types.
class FixtureAssetsTest : public EngineTest {
 protected:
  FixtureAssetsTest() {
    RegisterProbeTypes();
    Keeper::instance = nullptr;
    EngineOptions o;
    o.assets = std::string(POURLY_FIXTURES_DIR) + "/assets";
    o.build = BuildConfig::Load(o.assets / "build.json");
    engine(o);
  }
  ~FixtureAssetsTest() override { Keeper::instance = nullptr; }
};

}  // namespace pourly::testing
