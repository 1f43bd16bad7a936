#include "support/engine_fixture.h"

#include "app/game_hooks.h"
#include "kit/level_scenes.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/host/engine_setup.h"
#include "platform/store/key_value_store.h"

namespace pourly::testing {

BuildConfig TestBuild(std::vector<std::string> scenes) {
  return kit::TestBuild(std::move(scenes));
}

EngineTest::EngineTest() {
  Log::SetEcho(false);
  ClassWideState::ResetAll();
  engine(EngineOptions{});
}

EngineTest::~EngineTest() {
  engine_.reset();
  ClassWideState::ResetAll();
  Log::SetEcho(true);
}

Engine& EngineTest::engine(EngineOptions options) {
  if (!options.build) options.build = TestBuild();
  engine_.reset();
  engine_ = std::make_unique<Engine>(std::move(options));
  SetUpEngine(*engine_);
  AddGameSystems(*engine_);
  engine_->SetStore(KeyValueStore::OpenInMemory());
  return *engine_;
}

Engine& EngineTest::engine() {
  if (!engine_) engine(EngineOptions{});
  return *engine_;
}

void EngineTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    engine().Frame(dt);
    auto& in = engine().input();
    // Presses, releases and typed input last one frame, while held is left alone: Press then
    // Frames(3) resets pressed after the first frame.
    in.pressed = in.released = false;
    in.keys.clear();
    in.text.clear();
    in.backspace = false;
  }
}

void EngineTest::Press(Vec2 p) {
  auto& in = engine().input();
  in.pressed = in.held = true;
  in.released = false;
  in.position = p;
}
void EngineTest::Hold(Vec2 p) {
  auto& in = engine().input();
  in.pressed = in.released = false;
  in.held = true;
  in.position = p;
}
void EngineTest::Release(Vec2 p) {
  auto& in = engine().input();
  in.pressed = in.held = false;
  in.released = true;
  in.position = p;
}
void EngineTest::Idle() {
  auto& in = engine().input();
  in.pressed = in.held = in.released = false;
}

}  // namespace pourly::testing
