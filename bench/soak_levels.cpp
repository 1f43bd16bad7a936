// The soak: one game session plays every level of the build in a loop with their winning replays,
// as a player going through them again and again, and reports the memory the process holds and the
// objects and bodies alive. A leak shows as RSS growing after the warm-up passes, or as a level
// starting with more objects or bodies on a later pass than on the first one.
//   build/bench/soak_levels [--loads 500] [--warmup 60] [--max-growth-mb 5]
// Prints one JSON line; exits 1 when the growth or the counts break the goal, or a replay
// stops winning its level in the long session.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "platform/core/build_config.h"
#include "platform/core/log.h"
#include "platform/core/summary.h"
#include "platform/host/game_session.h"
#include "platform/host/headless_host.h"
#include "platform/host/replay.h"
#include "platform/physics/physics_world.h"

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct Alive {
  size_t objects = 0;
  size_t bodies = 0;
  bool operator==(const Alive&) const = default;
};

int Usage(const std::string& why) {
  std::cerr << "soak_levels: " << why
            << "\nusage: soak_levels [--loads N] [--warmup N] [--max-growth-mb X]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pourly;
  int loads = 500, warmup = 60;
  double maxGrowth = 5.0;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(flag + " needs a value");
    const std::string value = argv[++i];
    try {
      if (flag == "--loads")
        loads = std::stoi(value);
      else if (flag == "--warmup")
        warmup = std::stoi(value);
      else if (flag == "--max-growth-mb")
        maxGrowth = std::stod(value);
      else
        return Usage("unknown flag " + flag);
    } catch (const std::exception&) {
      return Usage(flag + ": not a number: " + value);
    }
  }
  if (loads <= warmup || warmup < 0) return Usage("--loads must be more than --warmup");

  Log::SetEcho(false);
  HostOptions options;
  options.headless = true;
  options.inMemoryStore = true;
  std::vector<std::string> levels;
  std::map<std::string, Replay> replays;
  for (const std::string& scene : BuildConfig::Load(options.assets / "build.json").scenes) {
    if (scene.empty() || scene.find_first_not_of("0123456789") != std::string::npos) continue;
    levels.push_back(scene);
    replays[scene] = Replay::Load(options.assets / "solutions" / (scene + ".json"));
  }
  options.scene = levels.front();
  const GameHooks hooks = PourlyGameHooks();
  GameSession session(options, hooks);
  session.LoadFirstScene();
  Engine& engine = session.engine();

  const auto start = std::chrono::steady_clock::now();
  double warmRss = 0;
  std::map<std::string, Alive> firstPass;  // each level's counts in the pass after the warm-up
  std::vector<std::string> changed;
  int won = 0;
  for (int load = 0; load < loads; ++load) {
    const std::string& level = levels[load % levels.size()];
    if (load > 0) engine.LoadSceneNow(level);
    // Counted as the level starts: what a level plays out depends on the session's clock
    // (the taps pour on its beat), but what a fresh load holds must not grow.
    auto* physics = engine.findSystem<PhysicsWorld>();
    const Alive alive{engine.objectCount(), physics ? physics->bodyCount() : 0};
    if (load >= warmup) {
      auto [it, first] = firstPass.try_emplace(level, alive);
      if (!first && !(it->second == alive)) changed.push_back(level);
    }
    const Replay& replay = replays[level];
    // As a headless run: the replay, then until the level has stood 3 s after its end.
    for (size_t f = 0; f < kDefaultHeadlessFrames;) {
      replay.Apply(f, engine.input());
      engine.Frame(Clock::kFixedDeltaTime);
      ++f;
      if (f < replay.frames.size()) continue;
      auto left = hooks.stopAfterFrames();
      if (left && *left <= 0) break;
    }
    SummaryLine summary;
    hooks.addSummary(summary);
    if (summary.fields().value("result", "") == "won") ++won;
    if (load + 1 == warmup) warmRss = ResidentMegabytes();
  }
  const double endRss = ResidentMegabytes();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto* physics = engine.findSystem<PhysicsWorld>();
  nlohmann::json report = {{"loads", loads},
                           {"warmup", warmup},
                           {"rss_warm_mb", std::round(warmRss * 10) / 10},
                           {"rss_end_mb", std::round(endRss * 10) / 10},
                           {"growth_mb", std::round((endRss - warmRss) * 10) / 10},
                           {"won", won},
                           {"objects", engine.objectCount()},
                           {"bodies", physics ? physics->bodyCount() : 0},
                           {"levels_with_changed_counts", changed},
                           {"seconds", std::round(seconds * 10) / 10}};
  std::cout << report.dump() << "\n";
  return endRss - warmRss > maxGrowth || !changed.empty() || won != loads ? 1 : 0;
}
