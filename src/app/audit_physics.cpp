/*
 * Plans the runs, plays them in worker processes and adds up what the watcher found. Plan yields
 * the runs, PlayAll writes their replays to a scratch folder, and each worker hands its results
 * back as JSON lines in a text file. A run's index ties this together: it names the replay file,
 * decides the worker and gives the place in the results. If a run could not be played, the audit
 * reports it and ends with 2 before printing a table.
 */
#include "app/audit_physics.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/audit_plan.h"
#include "app/physics_audit.h"
#include "platform/core/build_config.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/host/replay.h"
#include "progress/next_level.h"

namespace pourly {
namespace {

namespace fs = std::filesystem;

// The outcome of one run. It travels from worker to parent through ToJson and FromJson, so a new
// field has to be added to both.
struct RunResult {
  std::string level, label, result;
  std::array<AuditFinding, kAuditClasses> findings{};
  std::string error;  // the run could not be played
};

nlohmann::json ToJson(const RunResult& r) {
  nlohmann::json f = nlohmann::json::array();
  // FromJson reads these four values by position, so the order here and there must stay the same.
  for (const AuditFinding& a : r.findings) f.push_back({a.objects, a.firstFrame, a.worst, a.where});
  return {
      {"level", r.level}, {"label", r.label}, {"result", r.result}, {"f", f}, {"error", r.error}};
}

RunResult FromJson(const nlohmann::json& j) {
  RunResult r;
  r.level = j.at("level");
  r.label = j.at("label");
  r.result = j.at("result");
  r.error = j.at("error");
  for (int c = 0; c < kAuditClasses; ++c) {
    const auto& a = j.at("f").at(c);
    r.findings[c] = {a.at(0), a.at(1), a.at(2), a.at(3)};
  }
  return r;
}

// One run, watched frame by frame. `replayFile` holds its input.
RunResult Play(const HostOptions& options, const GameHooks& hooks, const std::string& level,
               const std::string& label, const fs::path& replayFile) {
  // The result starts as "error" and is replaced only after the run has finished, so the early
  // returns need not set it.
  RunResult r{level, label, "error", {}, ""};
  HostOptions o = options;
  o.headless = true;
  o.scene = level;
  o.launchSceneFirst = false;  // as the level checks: the level and its replay alone
  o.replay = replayFile;
  o.inMemoryStore = true;
  if (options.seedGiven) o.seed = HostOptions{}.seed;  // --seed picks the strokes here
  if (!o.frames) {
    try {
      // Without --frames the length follows the replay: one of 40 frames is played for 40 + 605 =
      // 645.
      o.frames = static_cast<int>(Replay::Load(replayFile).frames.size()) + kAuditFramesAfter;
    } catch (const std::exception& e) {
      r.error = e.what();
      return r;
    }
  }
  PhysicsAudit audit;
  Log::SetEcho(false);  // the game's own lines would bury the tables
  HeadlessResult h = RunHeadlessOnce(
      o, hooks, [&audit](Engine& engine, size_t frame) { audit.Observe(engine, frame); });
  if (h.code != 0) {
    r.error = h.error;
    return r;
  }
  const auto& f = h.summary.fields();
  r.result = f.contains("result") ? f["result"].get<std::string>() : "running";
  r.findings = audit.findings();
  return r;
}

// The runs, `jobs` processes at once, each playing every jobs-th run into a file of its own.
std::vector<RunResult> PlayAll(const HostOptions& options, const GameHooks& hooks,
                               const std::vector<AuditRun>& runs, int jobs, const fs::path& dir) {
  // Written before the first fork, so that a worker finds its replays by index. Each temporary
  // stream closes its file at the end of the statement.
  for (size_t i = 0; i < runs.size(); ++i)
    std::ofstream(dir / (std::to_string(i) + ".json")) << runs[i].replay.dump();
  // No more workers than runs, and at least one, since `jobs` is also the step of the loops below.
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(runs.size())));
  std::vector<pid_t> workers;
  for (int w = 0; w < jobs; ++w) {
    // A single job takes the child's branch without forking. With 3 jobs and 7 runs, worker 0
    // plays runs 0, 3 and 6, worker 1 plays 1 and 4, and worker 2 plays 2 and 5.
    const pid_t pid = jobs == 1 ? 0 : fork();
    // A worker that could not be started leaves no file, and its runs are reported as errors when
    // the results are collected.
    if (pid < 0) break;
    if (pid > 0) {
      workers.push_back(pid);
      continue;
    }
    {
      // The enclosing block closes this stream before _exit, which runs no destructors. Flushing
      // after each line keeps the finished results when a later run brings the process down.
      std::ofstream out(dir / ("worker-" + std::to_string(w) + ".txt"));
      for (size_t i = w; i < runs.size(); i += jobs)
        out << ToJson(Play(options, hooks, runs[i].level, runs[i].label,
                           dir / (std::to_string(i) + ".json")))
                   .dump()
            << "\n"
            << std::flush;
    }
    if (jobs == 1) break;
    // The child must not return into the parent's code, nor run exit handlers and flush stdio
    // buffers it inherited from the parent.
    _exit(0);
  }
  // The files are complete only once the workers have ended.
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);
  std::vector<RunResult> results(runs.size());
  for (int w = 0; w < jobs; ++w) {
    std::ifstream in(dir / ("worker-" + std::to_string(w) + ".txt"));
    std::string line;
    // Uses the worker's own step, so line n (from 0) of worker w belongs to run w + n * jobs.
    // After a worker dies, the run it was playing and its later ones find no line.
    for (size_t i = w; i < runs.size(); i += jobs) {
      if (std::getline(in, line) && !line.empty())
        results[i] = FromJson(nlohmann::json::parse(line));
      else
        results[i] = {runs[i].level, runs[i].label, "error", {}, "the run's process ended early"};
    }
  }
  return results;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// A table per class: every run that broke it, with its first case.
void PrintTables(const std::vector<RunResult>& results, std::ostream& out) {
  for (int c = 0; c < kAuditClasses; ++c) {
    int runs = 0, objects = 0;
    double worst = 0;
    for (const RunResult& r : results) {
      // The comparison adds 0 or 1, so `runs` counts runs with a finding, while `objects` sums the
      // findings' own counts.
      runs += r.findings[c].objects > 0;
      objects += r.findings[c].objects;
      worst = std::max(worst, r.findings[c].worst);
    }
    out << "\n"
        << AuditKey(static_cast<AuditClass>(c)) << ": " << objects << " in " << runs
        << (runs == 1 ? " run" : " runs") << ", worst " << Number(worst) << "\n";
    if (runs == 0) continue;
    out << "| level | run | result | objects | first frame | worst | first |\n"
        << "|---|---|---|---|---|---|---|\n";
    for (const RunResult& r : results) {
      const AuditFinding& f = r.findings[c];
      if (f.objects == 0) continue;
      out << "| " << r.level << " | " << r.label << " | " << r.result << " | " << f.objects << " | "
          << f.firstFrame << " | " << Number(f.worst) << " | " << f.where << " |\n";
    }
  }
}

// With --replay there is one run, on the given scene. Otherwise the build's numbered scenes are
// taken in build order, and a level must pass both --levels and --scene when both are given.
std::vector<AuditRun> Plan(const AppOptions& options) {
  if (options.replay) {
    std::ifstream in(*options.replay);
    // Parsed without exceptions, so that bad JSON arrives as a discarded value and can be reported
    // under the file's name.
    nlohmann::json replay = nlohmann::json::parse(in, nullptr, false);
    if (!in || replay.is_discarded())
      throw std::runtime_error(options.replay->string() + ": not a readable replay");
    return {{options.scene, "replay " + options.replay->filename().string(), replay}};
  }
  std::vector<AuditRun> runs;
  const int seed = options.seedGiven ? static_cast<int>(options.seed) : kAuditDefaultSeed;
  for (const std::string& scene : BuildConfig::Load(options.assets / "build.json").scenes) {
    // At most five characters, so the number always fits the int of std::stoi.
    if (!IsLevelName(scene) || scene.size() > 5) continue;
    const int n = std::stoi(scene);
    if (!options.levels.empty() &&
        std::none_of(options.levels.begin(), options.levels.end(),
                     [n](const auto& r) { return r.first <= n && n <= r.second; }))
      continue;
    if (!options.scene.empty() && scene != options.scene) continue;
    for (AuditRun& r : PlanLevel(options.assets, scene, options.strokes, seed))
      runs.push_back(std::move(r));
  }
  return runs;
}

}  // namespace

int AuditPhysics(const AppOptions& options, const GameHooks& hooks, std::ostream& out,
                 std::ostream& err) {
  if (options.replay && options.scene.empty()) {
    err << "pourly: --audit-physics --replay FILE needs --scene N\n";
    return 2;
  }
  std::vector<AuditRun> runs;
  try {
    runs = Plan(options);
  } catch (const std::exception& e) {
    err << "pourly: " << e.what() << "\n";
    return 2;
  }
  if (runs.empty()) {
    err << "pourly: --audit-physics: no runs (no such levels, or --strokes 0)\n";
    return 2;
  }
  // The process id keeps audits running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("pourly-audit-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // One run, or --jobs 1, plays in this process, in reach of a debugger.
  const int jobs =
      options.jobs > 0
          ? options.jobs
          : static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
  // Emptied before the forks, so that no child starts with a copy of text still waiting in the
  // buffer.
  out.flush();
  std::vector<RunResult> results = PlayAll(options, hooks, runs, jobs, dir);
  std::error_code ec;
  // The results are in memory by now, so a folder that cannot be removed is no reason to fail;
  // this form reports through `ec` instead of throwing.
  fs::remove_all(dir, ec);
  int errors = 0;
  for (const RunResult& r : results)
    if (!r.error.empty()) {
      err << "pourly: level " << r.level << ", " << r.label << ": " << r.error << "\n";
      ++errors;
    }
  if (errors) return 2;
  PrintTables(results, out);
  nlohmann::ordered_json summary;
  summary["runs"] = results.size();
  // Holds the place: ordered_json keeps the order of insertion, so the total set after the loop is
  // still printed right after "runs".
  summary["violations"] = 0;
  int violations = 0;
  for (int c = 0; c < kAuditClasses; ++c) {
    int objects = 0;
    for (const RunResult& r : results) objects += r.findings[c].objects;
    summary[AuditKey(static_cast<AuditClass>(c))] = objects;
    violations += objects;
  }
  summary["violations"] = violations;
  out << summary.dump() << "\n";
  return violations == 0 ? 0 : 1;
}

}  // namespace pourly
