// Scene and resource-template files, read with every component type of the game registered.
// Built twice: as the scene reader, and with POURLY_FUZZ_TEMPLATES as the template reader.
#include "app/game_hooks.h"
#include "fuzz_input.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_reader.h"
#include "platform/host/engine_setup.h"

using namespace pourly;

namespace {

#ifdef POURLY_FUZZ_TEMPLATES
constexpr bool kTemplates = true;
#else
constexpr bool kTemplates = false;
#endif

// Templates that read well stay with the engine, so a fresh one now and then keeps memory flat.
constexpr int kInputsPerEngine = 500;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetEcho(false);
  RegisterGameTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed at exit: by then the engine's object registry, a static, may be gone.
  static Engine* engine = nullptr;
  static int inputs = 0;
  if (!engine || ++inputs % kInputsPerEngine == 0) {
    delete engine;
    engine = new Engine();
    SetUpEngine(*engine);
    AddGameSystems(*engine);
  }
  auto doc = fuzz::AsJson(fuzz::AsText(data, size));
  if (!doc) return 0;
  fuzz::Refusing<SceneError>([&] {
    SceneReader reader(*engine, kTemplates ? "resources/Fuzz.json" : "scenes/Fuzz.json",
                       kTemplates);
    auto roots = reader.Read(*doc);
    if (!kTemplates) {
      for (GameObject* root : roots) engine->DestroyImmediate(root);
    }
  });
  return 0;
}
