#pragma once
// Builds small canvases in code for the UI tests: elements placed in reference
// pixels, and a component whose operation counts button clicks.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

class ClickCounter : public Component {
 public:
  static void Describe(Describer<ClickCounter>& d) {
    d.op("Hit", &ClickCounter::Hit).op("Fail", &ClickCounter::Fail);
  }
  int hits = 0;
  void Hit() { ++hits; }
  void Fail() { throw std::runtime_error("broken handler"); }
};

class UiTest : public EngineTest {
 protected:
  UiTest() { TypeRegistry::Register<ClickCounter>("ClickCounter"); }

  Canvas* MakeCanvas(int sortOrder = 0, std::string name = "Canvas") {
    auto* c = GameObject::Create(std::move(name))->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
  }
  template <class T>
  T* Add(Component& parent, std::string name, Vec2 at, Vec2 size) {
    GameObject* go = GameObject::Create(std::move(name));
    go->transform().SetParent(&parent.transform(), false);
    go->transform().SetLocalPosition({at.x, at.y, 0});
    auto* t = go->AddComponent<T>();
    t->size = size;
    return t;
  }
  // A button whose click counts on `counter`.
  Button* AddButton(Component& parent, std::string name, Vec2 at, Vec2 size,
                    ClickCounter& counter) {
    auto* b = Add<Button>(parent, std::move(name), at, size);
    b->onClick.push_back(
        {&counter.gameObject(), "ClickCounter", "Hit", counter.gameObject().path()});
    return b;
  }
  ClickCounter& Counter() {
    if (!counter_) counter_ = GameObject::Create("Managers")->AddComponent<ClickCounter>();
    return *counter_;
  }
  // Reference pixels (origin centre, y up) to the screen of a 1080 x 1920 engine.
  static Vec2 Screen(Vec2 reference) { return {540 + reference.x, 960 - reference.y}; }

  void Tap(Vec2 reference) {
    Press(Screen(reference));
    Frame();
    Release(Screen(reference));
    Frame();
    Idle();
  }

 private:
  Ref<ClickCounter> counter_;  // empty again once a test starts a new engine
};

}  // namespace pourly::testing
