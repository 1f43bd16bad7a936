// The frame loop's own cost: many objects with an empty update, and many
// pending delayed calls. Run: build/bench/bench_engine
#include <benchmark/benchmark.h>

#include "kit/level_scenes.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/engine_setup.h"
#include "platform/store/key_value_store.h"

namespace pourly {
namespace {

struct Idle : Behaviour {
  void Update() override { benchmark::DoNotOptimize(this); }
  void Tick() {}
};

// A quiet engine with the tests' build list (no scenes) and a store in memory.
struct BenchEngine {
  BenchEngine() : engine(Options()) {
    SetUpEngine(engine);
    engine.SetStore(KeyValueStore::OpenInMemory());
    TypeRegistry::Register<Idle>("Idle");
  }
  static EngineOptions Options() {
    Log::SetEcho(false);
    EngineOptions o;
    o.build = kit::TestBuild();
    return o;
  }
  Engine engine;
};

// ns per object per frame: 10,000 objects, each with one behaviour that updates.
void BM_EmptyUpdates(benchmark::State& state) {
  BenchEngine bench;
  Engine& engine = bench.engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("o")->AddComponent<Idle>();
  engine.Frame(1 / 60.0);
  for (auto _ : state) engine.Frame(1 / 60.0);
  // Seconds per object per frame; printed with an SI prefix (n = nanoseconds).
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame with 1,000 delayed calls pending, none due: what waiting calls cost.
void BM_PendingDelayedCalls(benchmark::State& state) {
  BenchEngine bench;
  Engine& engine = bench.engine;
  auto* idle = GameObject::Create("o")->AddComponent<Idle>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) idle->Invoke("Tick", 1e6f + static_cast<float>(i));
  for (auto _ : state) engine.Frame(1 / 60.0);
}
BENCHMARK(BM_PendingDelayedCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Scheduling and cancelling by name among 1,000 pending calls.
void BM_InvokeAndCancel(benchmark::State& state) {
  BenchEngine bench;
  Engine& engine = bench.engine;
  auto* idle = GameObject::Create("o")->AddComponent<Idle>();
  auto* other = GameObject::Create("p")->AddComponent<Idle>();
  for (int i = 0; i < 1000; ++i) other->Invoke("Tick", 1e6f);
  for (auto _ : state) {
    idle->Invoke("Tick", 5);
    idle->CancelInvoke("Tick");
  }
  engine.Frame(1 / 60.0);
}
BENCHMARK(BM_InvokeAndCancel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
