// How long a level scene takes to load headless: reading its file, building its
// objects from the templates, waking them. Run: build/bench/bench_level_load
#include <benchmark/benchmark.h>

#include "app/game_hooks.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/engine_setup.h"
#include "platform/store/key_value_store.h"

namespace pourly {
namespace {

void BM_LoadLevel(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine{EngineOptions{}};
  SetUpEngine(engine);
  AddGameSystems(engine);
  engine.SetStore(KeyValueStore::OpenInMemory());
  RegisterGameTypes();
  const std::string level = std::to_string(state.range(0));
  // Templates are read once per run of the game; the first load pays for them.
  engine.LoadSceneNow(level);
  for (auto _ : state) engine.LoadSceneNow(level);
  state.SetLabel("level " + level);
}
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(17)->Arg(30)->Unit(benchmark::kMillisecond);

// The very first level load of a run, templates included.
void BM_FirstLoad(benchmark::State& state) {
  Log::SetEcho(false);
  RegisterGameTypes();
  for (auto _ : state) {
    Engine engine{EngineOptions{}};
    SetUpEngine(engine);
    AddGameSystems(engine);
    engine.SetStore(KeyValueStore::OpenInMemory());
    engine.LoadSceneNow("30");
  }
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
