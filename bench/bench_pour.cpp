// The pour of kit/pour_world.h: a glass, two drawn lines of 30 segments, a peg, a plank, a
// bumper and a row of the game's own taps; 1,200 frames of 1/60 s. Three worlds run side by side,
// a frame of each in turn, so that a busy machine weighs on all three alike:
//   engine   the whole engine (objects, transforms, behaviours, the physics layer);
//   bare     bare Box2D built by the kit to the same bodies, fixtures, order, forces and step,
//            and sweeping fast bodies as the engine does (kit/bare_pour.h): the same simulation,
//            which the final poses prove bit for bit, or the benchmark fails;
//   bullets  the same bare world on Box2D's own continuous pass, the lines as bullets for their
//            whole life: what a plain mapping of continuous collision gives, and the yardstick
//            of the frame goals;
//   chipmunk Chipmunk2D pouring the same drops into the same walls, glass and lines
//            (bench/chipmunk_pour.h): the peer a user could pick instead of Box2D.
// Each side's pile is checked at the end (kit/pile_check.h): drops outside the walls (summed over
// the seeds; a sound side has none), the mean height of the drops above the floor and their mean
// overlap, as counters beside the times.
// The argument is the size of the pour: 180 particles a tap (three seconds at one a frame), so
// 540 is three taps and 3,600 twenty; each tap pours one more on the frame it closes. Each
// iteration runs every seed once. Counters are milliseconds a frame, means over the seeds, and
// the ratios of the engine's figure to the two bare ones; worst_* is the slowest single frame.
// POURLY_POUR_SEEDS=N runs only the first N seeds, for the largest pours on a slow machine.
// Run on one core: taskset -c 0 build/bench/bench_pour (bench/pour_ratio adds callgrind).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "bench/chipmunk_pour.h"
#include "kit/bare_pour.h"
#include "kit/level_scenes.h"
#include "kit/pile_check.h"
#include "kit/pour_world.h"
#include "kit/scene_objects.h"
#include "level/dynamic_particle.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host/engine_setup.h"
#include "platform/physics/internal/world_parts.h"
#include "platform/physics/particle_fluid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {
namespace {

constexpr int kFrames = 1200;
constexpr int kParticlesPerTapArg = 180;
constexpr uint32_t kSeeds[] = {5489, 1, 20260101};

using Steady = std::chrono::steady_clock;

// One side's time, over all its frames, and its slowest frame.
struct Side {
  double seconds = 0, worst = 0;
  template <class F>
  void Time(F&& frame) {
    const auto start = Steady::now();
    frame();
    const double s = std::chrono::duration<double>(Steady::now() - start).count();
    seconds += s;
    worst = std::max(worst, s);
  }
  double MsPerFrame(int frames) const { return seconds * 1000 / frames; }
  // <name>_ms a frame and worst_<name>_ms, and the engine's time over this side's.
  void Report(benchmark::State& state, const std::string& name, int frames,
              const Side* engine = nullptr) const {
    state.counters[name + "_ms"] = MsPerFrame(frames);
    state.counters["worst_" + name + "_ms"] = worst * 1000;
    if (engine) state.counters["engine_to_" + name] = engine->seconds / seconds;
  }
};

// The engine's side of one run, with the game's types and the pour loaded.
struct EngineRun {
  explicit EngineRun(const kit::PourWorld& w) : engine(Options(w)) {
    SetUpEngine(engine);
    AddGameSystems(engine);
    kit::LoadPour(engine, w);
  }
  static EngineOptions Options(const kit::PourWorld& w) {
    EngineOptions o = kit::GameOptions();
    o.seed = w.seed;
    return o;
  }
  Engine engine;
};

// One frame of each side, each in a function of its own so that callgrind can count them apart
// (bench/pour_ratio). The two bare sides have the same body: without no_icf the compiler folds
// them into one function, and callgrind sees only one of them.
[[gnu::noinline, gnu::no_icf]] void EngineFrame(Engine& e) {
  e.Frame(Clock::kFixedDeltaTime);
}
[[gnu::noinline, gnu::no_icf]] void BareFrame(kit::BarePour& p) {
  p.Frame();
}
[[gnu::noinline, gnu::no_icf]] void BulletsFrame(kit::BarePour& p) {
  p.Frame();
}
[[gnu::noinline]] void ChipmunkFrame(bench::ChipmunkPour& p) {
  p.Frame();
}

// The end state's counters of one side, over the seeds.
struct PileSum {
  double outside = 0, height = 0, overlap = 0;
  int runs = 0;
  void Add(const kit::PileCheck& c) {
    outside += c.outside;
    height += c.meanHeight;
    overlap += c.meanOverlapMm;
    ++runs;
  }
  void Report(benchmark::State& state, const std::string& side) const {
    const double n = std::max(runs, 1);
    state.counters[side + "_outside"] = outside;
    state.counters[side + "_height"] = height / n;
    state.counters[side + "_overlap_mm"] = overlap / n;
  }
};

// Every frame of the pour, a frame of each side in turn; who goes first turns with the frames,
// so no side always meets a warm cache.
void Interleave(const std::vector<std::function<void()>>& sides) {
  const size_t n = sides.size();
  for (int f = 0; f < kFrames; ++f)
    for (size_t k = 0; k < n; ++k) sides[(static_cast<size_t>(f) + k) % n]();
}

size_t SeedsToRun() {
  size_t seeds = std::size(kSeeds);
  if (const char* n = std::getenv("POURLY_POUR_SEEDS"))
    seeds = std::clamp<size_t>(std::strtoul(n, nullptr, 10), 1, seeds);
  return seeds;
}

// Each iteration pours every seed once: the pour the benchmark's first argument sizes, with that
// seed, handed to `run`, which says whether it went well (having skipped the benchmark with its
// error when not). The runs poured, or -1 after one that failed.
template <class Run>
int ForEachPour(benchmark::State& state, Run&& run) {
  const int taps = static_cast<int>(state.range(0)) / kParticlesPerTapArg;
  const size_t seeds = SeedsToRun();
  int runs = 0;
  for (auto _ : state) {
    for (size_t s = 0; s < seeds; ++s) {
      kit::PourWorld w(taps);
      w.seed = kSeeds[s];
      if (!run(w)) return -1;
      ++runs;
    }
  }
  return runs;
}

void RegisterOnce() {
  Log::SetEcho(false);
  static bool registered = [] {
    RegisterGameTypes();
    return true;
  }();
  (void)registered;
}

void BM_Pour(benchmark::State& state) {
  RegisterOnce();
  const int taps = static_cast<int>(state.range(0)) / kParticlesPerTapArg;
  Side engine, bare, bullets, chipmunk;
  PileSum enginePile, barePile, chipmunkPile;
  int runs = 0;
  const size_t seeds = SeedsToRun();
  for (auto _ : state) {
    for (size_t s = 0; s < seeds; ++s) {
      const uint32_t seed = kSeeds[s];
      kit::PourWorld w(taps);
      w.seed = seed;
      auto e = std::make_unique<EngineRun>(w);
      if (!kit::TemplateMatches(w)) {
        state.SkipWithError("the particle template differs from the bare one");
        return;
      }
      kit::BarePour twin(w);
      kit::BarePour plain(w, kit::LineSweep::Always);
      bench::ChipmunkPour peer(w);
      Interleave({[&] { engine.Time([&] { EngineFrame(e->engine); }); },
                  [&] { bare.Time([&] { BareFrame(twin); }); },
                  [&] { bullets.Time([&] { BulletsFrame(plain); }); },
                  [&] { chipmunk.Time([&] { ChipmunkFrame(peer); }); }});
      if (peer.poured() != w.particles()) {
        state.SkipWithError("the Chipmunk taps poured too few");
        return;
      }
      enginePile.Add(
          kit::CheckPile(kit::DropsOf(e->engine.system<PhysicsWorld>().parts().world(), w), w));
      barePile.Add(kit::CheckPile(kit::DropsOf(twin.world(), w), w));
      chipmunkPile.Add(kit::CheckPile(peer.drops(), w));
      ++runs;
      const auto poured = e->engine.FindObjectsOfType<DynamicParticle>().size();
      if (static_cast<int>(poured) != w.particles() || twin.poured() != w.particles()) {
        state.SkipWithError("the taps poured too few");
        return;
      }
      const kit::PoseSum a = kit::PosesOf(e->engine.system<PhysicsWorld>().parts().world());
      const kit::PoseSum b = kit::PosesOf(twin.world());
      if (!(a == b)) {
        state.SkipWithError(("seed " + std::to_string(seed) + ": the engine and the bare pour " +
                             "ended apart: " + std::to_string(a.bodies) + " bodies at (" +
                             std::to_string(a.x) + ", " + std::to_string(a.y) + ") against " +
                             std::to_string(b.bodies) + " at (" + std::to_string(b.x) + ", " +
                             std::to_string(b.y) + ")")
                                .c_str());
        return;
      }
    }
  }
  const int frames = kFrames * std::max(runs, 1);
  engine.Report(state, "engine", frames);
  bare.Report(state, "bare", frames, &engine);
  bullets.Report(state, "bullets", frames, &engine);
  chipmunk.Report(state, "chipmunk", frames, &engine);
  enginePile.Report(state, "engine");
  barePile.Report(state, "bare");
  chipmunkPile.Report(state, "chipmunk");
}

BENCHMARK(BM_Pour)->Arg(540)->Arg(900)->Arg(1800)->Arg(3600)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// Bare Box2D at the game's units against the same pour built `scale` times larger in Box2D
// (kit/bare_pour.h: lengths, velocities, forces and gravity times the scale, masses as they
// are), a frame of each in turn: what the pour would gain from a length scale at the physics
// boundary, which sets Box2D's fixed margins (0.1) and slops (0.005) against drops of radius
// 0.08 times the scale. The arguments are the size of the pour and the scale. Counters:
// bare_ms and scaled_ms a frame, scaled_to_bare, and both piles in the world's units.
void BM_PourScaled(benchmark::State& state) {
  const auto scale = static_cast<float>(state.range(1));
  Side bare, scaled;
  PileSum barePile, scaledPile;
  const int runs = ForEachPour(state, [&](const kit::PourWorld& w) {
    kit::BarePour plain(w);
    kit::BarePour large(w, kit::LineSweep::AsTheEngine, scale);
    Interleave({[&] { bare.Time([&] { BareFrame(plain); }); },
                [&] { scaled.Time([&] { BareFrame(large); }); }});
    barePile.Add(kit::CheckPile(kit::DropsOf(plain.world(), w), w));
    scaledPile.Add(kit::CheckPile(kit::DropsOf(large.world(), w, scale), w));
    return true;
  });
  if (runs < 0) return;
  const int frames = kFrames * std::max(runs, 1);
  bare.Report(state, "bare", frames);
  scaled.Report(state, "scaled", frames);
  state.counters["scaled_to_bare"] = scaled.seconds / bare.seconds;
  barePile.Report(state, "bare");
  scaledPile.Report(state, "scaled");
}

BENCHMARK(BM_PourScaled)
    ->ArgsProduct({{540, 900, 1800, 3600}, {4}})
    ->Args({1800, 2})
    ->Args({1800, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The drops' places in the engine's particle fluid.
std::vector<Vec2> FluidDrops(Engine& e) {
  std::vector<Vec2> at;
  e.system<PhysicsWorld>().parts().fluid().ForEach([&](void*, Vec2 p) { at.push_back(p); });
  return at;
}

// The same pour with the particle template's body on the engine's particle fluid: the engine
// against bare Box2D and Chipmunk2D (it is not Box2D's simulation, so no pose check; the piles
// are compared instead). Sizes up to 10,800 (60 taps).
void BM_PourFluid(benchmark::State& state) {
  RegisterOnce();
  Side engine, bare, chipmunk;
  PileSum enginePile, barePile, chipmunkPile;
  const int runs = ForEachPour(state, [&](const kit::PourWorld& w) {
    auto e = std::make_unique<EngineRun>(w);
    Resources::Load("DynamicParticle")
        ->GetComponent<Rigidbody2D>()
        ->SetSolver(BodySolver::Particles);
    kit::BarePour twin(w);
    bench::ChipmunkPour peer(w);
    Interleave({[&] { engine.Time([&] { EngineFrame(e->engine); }); },
                [&] { bare.Time([&] { BareFrame(twin); }); },
                [&] { chipmunk.Time([&] { ChipmunkFrame(peer); }); }});
    const auto drops = FluidDrops(e->engine);
    if (static_cast<int>(drops.size()) != w.particles() || twin.poured() != w.particles() ||
        peer.poured() != w.particles()) {
      state.SkipWithError("the taps poured too few");
      return false;
    }
    enginePile.Add(kit::CheckPile(drops, w));
    barePile.Add(kit::CheckPile(kit::DropsOf(twin.world(), w), w));
    chipmunkPile.Add(kit::CheckPile(peer.drops(), w));
    return true;
  });
  if (runs < 0) return;
  const int frames = kFrames * std::max(runs, 1);
  engine.Report(state, "engine", frames);
  bare.Report(state, "bare", frames, &engine);
  chipmunk.Report(state, "chipmunk", frames, &engine);
  enginePile.Report(state, "engine");
  barePile.Report(state, "bare");
  chipmunkPile.Report(state, "chipmunk");
}

BENCHMARK(BM_PourFluid)
    ->Arg(540)
    ->Arg(1800)
    ->Arg(3600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A physics step with N of the game's drops on the particle fluid, in a box wide enough to hold
// them: a block that falls, spreads and settles over 600 steps. Counters: milliseconds of the
// physics step alone (PhysicsWorld::FixedStep: transforms in, Box2D, the fluid, poses out,
// events), over all 600 steps (step_ms, worst_step_ms) and over the last 300, when the pile
// stands (settled_ms).
void BM_FluidPile(benchmark::State& state) {
  RegisterOnce();
  const int n = static_cast<int>(state.range(0));
  Side all, settled;
  PileSum pile;
  for (auto _ : state) {
    Engine engine(kit::GameOptions());
    SetUpEngine(engine);
    AddGameSystems(engine);
    kit::Load(engine,
              {kit::Object("Floor").At({0, -0.5f}).With(kit::Box({32, 1})),
               kit::Object("Left").At({-16.4f, 10}).With(kit::Box({0.8f, 22})),
               kit::Object("Right").At({16.4f, 10}).With(kit::Box({0.8f, 22}))},
              "pile");
    GameObject* drop = Resources::Load("DynamicParticle");
    drop->GetComponent<Rigidbody2D>()->SetSolver(BodySolver::Particles);
    constexpr int kColumns = 180;
    constexpr float kGap = 0.172f;
    for (int i = 0; i < n; ++i)
      Instantiate(*drop)->transform().SetPosition({-15.5f + kGap * static_cast<float>(i % kColumns),
                                                   0.1f + kGap * static_cast<float>(i / kColumns),
                                                   0});
    PhysicsWorld& physics = engine.system<PhysicsWorld>();
    for (int f = 0; f < 600; ++f)
      (f < 300 ? all : settled).Time([&] { physics.FixedStep(Clock::kFixedDeltaTime); });
    if (static_cast<int>(physics.parts().fluid().size()) != n) {
      state.SkipWithError("the drops are not all in the fluid");
      return;
    }
    kit::PourWorld box(1);
    box.statics = {{{0, -0.5f}, {32, 1}}, {{-16.4f, 10}, {0.8f, 22}}, {{16.4f, 10}, {0.8f, 22}}};
    pile.Add(kit::CheckPile(FluidDrops(engine), box));
  }
  const double falling = all.seconds;
  all.seconds += settled.seconds;
  all.worst = std::max(all.worst, settled.worst);
  all.Report(state, "step", 600);
  state.counters["settled_ms"] = settled.MsPerFrame(300);
  state.counters["falling_ms"] = falling * 1000 / 300;
  pile.Report(state, "pile");
}

BENCHMARK(BM_FluidPile)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
