// The pour of kit/pour_world.h: a glass, two drawn lines of 30 segments, a peg, a plank, a
// bumper and a row of the game's own taps; 1,200 frames of 1/60 s. Once through the whole
// engine (objects, transforms, behaviours, the physics layer) and once in bare Box2D built by
// the kit to the same bodies, fixtures, order and step (kit/bare_pour.h), so the engine's
// overhead is the ratio of the two. The argument is the size of the pour: 180 particles a tap
// (three seconds at one a frame), so 540 is three taps and 900 five; each tap pours one more on
// the frame it closes. One iteration is one whole run; only its frames are timed.
// Run on one core: taskset -c 0 build/bench/bench_pour (bench/pour_ratio adds callgrind).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_hooks.h"
#include "kit/bare_pour.h"
#include "kit/level_scenes.h"
#include "kit/pour_world.h"
#include "level/dynamic_particle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

constexpr int kFrames = 1200;
constexpr int kParticlesPerTapArg = 180;

kit::PourWorld WorldFor(const benchmark::State& state) {
  return kit::PourWorld(static_cast<int>(state.range(0)) / kParticlesPerTapArg);
}

// Times the frames of one run and adds them to the counter.
template <class F>
void TimeFrames(benchmark::State& state, double& seconds, F&& frame) {
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) frame();
  auto end = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(end - start).count();
  seconds += s;
  state.SetIterationTime(s);
}

void MsPerFrame(benchmark::State& state, double seconds) {
  state.counters["ms_per_frame"] =
      benchmark::Counter(seconds * 1000 / kFrames, benchmark::Counter::kAvgIterations);
}

void BM_PourEngine(benchmark::State& state) {
  Log::SetEcho(false);
  static bool registered = [] {
    RegisterGameTypes();
    return true;
  }();
  (void)registered;
  double seconds = 0;
  for (auto _ : state) {
    const kit::PourWorld w = WorldFor(state);
    Engine engine(kit::GameOptions());
    if (!kit::TemplateMatches(w))
      state.SkipWithError("the particle template differs from the bare one");
    kit::LoadPour(engine, w);
    TimeFrames(state, seconds, [&] { engine.Frame(Clock::kFixedDeltaTime); });
    const auto poured = engine.FindObjectsOfType<DynamicParticle>().size();
    if (static_cast<int>(poured) != w.particles()) state.SkipWithError("the taps poured too few");
  }
  MsPerFrame(state, seconds);
}

void BM_PourBare(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const kit::PourWorld w = WorldFor(state);
    kit::BarePour bare(w);
    TimeFrames(state, seconds, [&] { bare.Frame(); });
    if (bare.poured() != w.particles()) state.SkipWithError("poured too few");
  }
  MsPerFrame(state, seconds);
}

// Five runs each; the median is the figure to read. Runs of the two kinds can be mixed with
// --benchmark_enable_random_interleaving=true, so that a busy machine weighs on both alike.
void PourSizes(benchmark::internal::Benchmark* b) {
  b->Arg(540)->Arg(900)->UseManualTime()->Iterations(1)->Repetitions(5);
  b->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PourEngine)->Apply(PourSizes);
BENCHMARK(BM_PourBare)->Apply(PourSizes);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
