// Frame times of a full pour in the window: the sandbox level played by its
// replay, update (physics included) plus drawing, with 3 taps (540 particles)
// and with 2 more copied in (900). Needs a display; the figures that matter
// are with SDL's software renderer under Xvfb:
//   xvfb-run -a env SDL_RENDER_DRIVER=software build/bench/bench_render
// Counters: median and p99 frame time (ms) over the pour (first drop to 1 s
// after the taps close) and over the frames with all the fluid out; the peak
// particle count; update, physics, render and present medians and p99s. A frame's
// time is the whole of it: update, drawing and SDL_RenderPresent, which is where the
// software renderer copies the picture to the window.
// POURLY_BENCH_CSV=/tmp/pour writes every frame's figures to /tmp/pour3.csv and
// /tmp/pour5.csv.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_hooks.h"
#include "platform/core/log.h"
#include "platform/host/game_session.h"
#include "platform/host/replay.h"
#include "platform/host/window_display.h"
#include "platform/host/window_frame_stats.h"
#include "platform/host/window_physics_clock.h"
#include "platform/render/sdl_scene_drawer.h"

namespace pourly {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// One measured frame and the drops on screen in it.
struct BenchFrame : FrameTimes {
  int particles = 0;
  double presentMs = 0;
  double wholeMs() const { return totalMs() + presentMs; }
};

int Particles(Engine& e) {
  return static_cast<int>(e.FindGameObjectsWithTag("DynamicParticle").size() +
                          e.FindGameObjectsWithTag("InGlassWater").size());
}

// One frame in the window, timed: update, drawing, present.
BenchFrame TimedFrame(Engine& engine, SdlSceneDrawer& drawer, WindowDisplay& display,
                      PhysicsClock& physics, const ScreenView& view) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  BenchFrame t;
  auto t0 = Clock::now();
  engine.Frame(1.0 / 60.0);
  auto t1 = Clock::now();
  drawer.Draw(engine, view);
  SDL_RenderFlush(display.renderer());
  auto t2 = Clock::now();
  SDL_RenderPresent(display.renderer());
  t.presentMs = Ms(t2, Clock::now());
  t.updateMs = Ms(t0, t1);
  t.renderMs = Ms(t1, t2);
  t.physicsMs = physics.TakeMs();
  t.particles = Particles(engine);
  return t;
}

// A display to open the window on, and SDL's software renderer unless another is asked for.
bool HasDisplay(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return false;
  }
  setenv("SDL_RENDER_DRIVER",
         std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "software", 1);
  return true;
}

// Copies of the first water tap, side by side, before the level starts.
void AddTaps(Engine& engine, int extra) {
  GameObject* tap = GameObject::Find("Tap Middle");
  if (!tap) return;
  for (int i = 1; i <= extra; ++i) {
    GameObject* copy = engine.Instantiate(*tap);
    copy->transform().SetPosition(tap->transform().position() + Vec3{0.7f * i, -0.3f * i, 0});
  }
}

void BM_Pour(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  Log::SetEcho(false);
  const int taps = static_cast<int>(state.range(0));
  WindowDisplay display(WindowDisplay::Options{540, 960, "Pourly bench"});
  state.SetLabel(display.rendererName() + " renderer");
  HostOptions options;
  options.scene = "sandbox";
  options.dataDir = std::filesystem::temp_directory_path() / "pourly-bench-render";
  GameHooks hooks = PourlyGameHooks();
  Replay replay = Replay::Load(options.assets / "solutions" / "sandbox.json");

  std::vector<BenchFrame> frames;
  for (auto _ : state) {
    frames.clear();
    GameSession session(options, hooks);
    Engine& engine = session.engine();
    PhysicsClock physics;
    physics.Install(engine);
    replay.Apply(0, engine.input());
    session.LoadFirstScene();
    AddTaps(engine, taps - 3);
    SdlSceneDrawer drawer(display.renderer(), options.assets);
    int w = 0, h = 0;
    display.OutputSize(w, h);
    ScreenView view = ScreenView::Fit(w, h, replay.width, replay.height);
    const size_t total = replay.frames.size() + 7 * 60;
    for (size_t f = 0; f < total; ++f) {
      replay.Apply(f, engine.input());
      frames.push_back(TimedFrame(engine, drawer, display, physics, view));
    }
  }
  if (const char* csv = std::getenv("POURLY_BENCH_CSV")) {
    FILE* out = std::fopen((std::string(csv) + std::to_string(taps) + ".csv").c_str(), "w");
    if (out) {
      std::fprintf(out, "frame,update_ms,physics_ms,render_ms,particles,present_ms\n");
      for (size_t i = 0; i < frames.size(); ++i)
        std::fprintf(out, "%zu,%.3f,%.3f,%.3f,%d,%.3f\n", i, frames[i].updateMs,
                     frames[i].physicsMs, frames[i].renderMs, frames[i].particles,
                     frames[i].presentMs);
      std::fclose(out);
    }
  }
  // The pour: from the first drop until a second after the count stops rising.
  int peak = 0;
  size_t first = frames.size(), peakAt = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].particles > 0 && first == frames.size()) first = i;
    if (frames[i].particles > peak) peak = frames[i].particles, peakAt = i;
  }
  std::vector<double> pour, full, update, render, physics, present;
  for (size_t i = first; i < frames.size() && i <= peakAt + 60; ++i)
    pour.push_back(frames[i].wholeMs());
  for (auto& f : frames) {
    if (f.particles >= peak * 95 / 100 && peak > 0) full.push_back(f.wholeMs());
    if (f.particles > 0) {
      update.push_back(f.updateMs), render.push_back(f.renderMs), physics.push_back(f.physicsMs);
      present.push_back(f.presentMs);
    }
  }
  state.counters["particles"] = peak;
  state.counters["pour_median_ms"] = Percentile(pour, 0.5);
  state.counters["pour_p99_ms"] = Percentile(pour, 0.99);
  state.counters["full_median_ms"] = Percentile(full, 0.5);
  state.counters["full_p99_ms"] = Percentile(full, 0.99);
  state.counters["update_median_ms"] = Percentile(update, 0.5);
  state.counters["render_median_ms"] = Percentile(render, 0.5);
  state.counters["update_p99_ms"] = Percentile(update, 0.99);
  state.counters["render_p99_ms"] = Percentile(render, 0.99);
  state.counters["physics_median_ms"] = Percentile(physics, 0.5);
  state.counters["present_median_ms"] = Percentile(present, 0.5);
  state.counters["present_p99_ms"] = Percentile(present, 0.99);
}
BENCHMARK(BM_Pour)->Arg(3)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tank of bench/fluid_tank (10,000 drops on the particle fluid) in a phone-sized window,
// 1080x1920: the block falls, spreads and settles over 10 s. Needs the assets copy it makes:
//   bench/fluid_tank /tmp/tank-assets
//   export POURLY_TANK_ASSETS=/tmp/tank-assets
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/bench/bench_render --benchmark_filter=Tank
// Counters: whole frame, update, physics, render and present, median and p99 over every frame.
void BM_FluidTank(benchmark::State& state) {
  const char* assets = std::getenv("POURLY_TANK_ASSETS");
  if (!assets) {
    state.SkipWithError("set POURLY_TANK_ASSETS to a copy made by bench/fluid_tank");
    return;
  }
  if (!HasDisplay(state)) return;
  Log::SetEcho(false);
  WindowDisplay display(WindowDisplay::Options{1080, 1920, "Pourly bench"});
  state.SetLabel(display.rendererName() + " renderer");
  HostOptions options;
  options.scene = "tank";
  options.assets = assets;
  options.dataDir = std::filesystem::temp_directory_path() / "pourly-bench-render";
  GameHooks hooks = PourlyGameHooks();
  std::vector<BenchFrame> frames;
  for (auto _ : state) {
    frames.clear();
    GameSession session(options, hooks);
    Engine& engine = session.engine();
    PhysicsClock physics;
    physics.Install(engine);
    session.LoadFirstScene();
    SdlSceneDrawer drawer(display.renderer(), options.assets);
    int w = 0, h = 0;
    display.OutputSize(w, h);
    const ScreenView view = ScreenView::Fit(w, h, 1080, 1920);
    for (int f = 0; f < 600; ++f)
      frames.push_back(TimedFrame(engine, drawer, display, physics, view));
  }
  std::vector<double> whole, update, physics, render, present;
  int least = frames.empty() ? 0 : frames[0].particles;
  for (const BenchFrame& f : frames) {
    whole.push_back(f.wholeMs());
    update.push_back(f.updateMs);
    physics.push_back(f.physicsMs);
    render.push_back(f.renderMs);
    present.push_back(f.presentMs);
    least = std::min(least, f.particles);
  }
  state.counters["particles"] = least;
  for (auto& [name, samples] : {std::pair{"frame", &whole},
                                {"update", &update},
                                {"physics", &physics},
                                {"render", &render},
                                {"present", &present}}) {
    state.counters[std::string(name) + "_median_ms"] = Percentile(*samples, 0.5);
    state.counters[std::string(name) + "_p99_ms"] = Percentile(*samples, 0.99);
  }
}
BENCHMARK(BM_FluidTank)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
