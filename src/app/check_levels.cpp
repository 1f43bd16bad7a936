#include "app/check_levels.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/build_config.h"
#include "platform/host/headless_host.h"

namespace pourly {
namespace {

bool IsLevelName(const std::string& s) {
  return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::filesystem::path SolutionOf(const HostOptions& options, const std::string& level) {
  return options.assets / "solutions" / (level + ".json");
}

struct LevelRun {
  std::string result = "running";
  int stars = 0;
  int frames = 0;
};

LevelRun RunLevel(const HostOptions& options, const GameHooks& hooks, const std::string& level) {
  HostOptions o = options;
  o.headless = true;
  o.scene = level;
  o.replay = SolutionOf(options, level);
  o.frames.reset();
  o.inMemoryStore = true;
  HeadlessResult r = RunHeadlessOnce(o, hooks);
  if (r.code != 0) throw std::runtime_error(r.error);
  const auto& f = r.summary.fields();
  LevelRun run;
  if (f.contains("result")) run.result = f["result"].get<std::string>();
  if (f.contains("stars")) run.stars = f["stars"].get<int>();
  run.frames = f["frames"].get<int>();
  return run;
}

}  // namespace

int ReadPromisedStars(const std::filesystem::path& solution) {
  std::ifstream in(solution);
  if (!in) throw std::runtime_error(solution.string() + ": cannot open the solution");
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(solution.string() + ": not valid JSON");
  const auto* stars = j.is_object() && j.contains("expect") && j["expect"].is_object() &&
                              j["expect"].contains("stars")
                          ? &j["expect"]["stars"]
                          : nullptr;
  if (!stars || !stars->is_number_integer() || *stars < 0 || *stars > 3)
    throw std::runtime_error(solution.string() +
                             ": expect.stars: expected the stars it wins, 0 to 3");
  return stars->get<int>();
}

int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err) {
  std::vector<std::string> levels;
  std::map<std::string, int> promised;
  try {
    for (const std::string& scene : BuildConfig::Load(options.assets / "build.json").scenes)
      if (IsLevelName(scene)) levels.push_back(scene);
    for (const std::string& level : levels)
      promised[level] = ReadPromisedStars(SolutionOf(options, level));
  } catch (const std::exception& e) {
    err << "pourly: " << e.what() << "\n";
    return 2;
  }
  if (levels.empty()) {
    err << "pourly: the build has no levels\n";
    return 1;
  }
  std::vector<std::string> failed;
  for (const std::string& level : levels) {
    LevelRun run;
    try {
      run = RunLevel(options, hooks, level);
    } catch (const std::exception& e) {
      out << "level " << level << ": error: " << e.what() << "\n";
      failed.push_back(level);
      continue;
    }
    out << "level " << level << ": " << run.result << ", " << run.stars
        << (run.stars == 1 ? " star, " : " stars, ") << run.frames << " frames";
    bool ok = run.result == "won" && run.stars >= promised[level];
    if (!ok) out << " (the replay promises " << promised[level] << ")";
    out << "\n";
    if (!ok) failed.push_back(level);
  }
  if (!failed.empty()) {
    out << "failed:";
    for (auto& s : failed) out << " " << s;
    out << "\n";
    return 1;
  }
  out << "all " << levels.size() << " levels won\n";
  return 0;
}

}  // namespace pourly
