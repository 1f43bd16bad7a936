/*
 * Replays the numbered scenes of a build without a window and compares each outcome with a table
 * in a Markdown file. The table and the build settings are loaded before the first run, and a
 * failure there ends the check with code 2. After that a failing level is only noted, so one pass
 * reports on the whole build. Table rows for levels the build does not have are not looked at.
 */
#include "platform/host/check_levels.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/build_config.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

namespace pourly {
namespace {

// At most five digits, so the largest value is 99999 and std::stoi on an accepted text cannot
// overflow or throw.
bool isNumber(const std::string& s) {
  return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::map<int, int> ReadPromisedStars(const std::filesystem::path& readme) {
  std::ifstream in(readme);
  if (!in) throw std::runtime_error(readme.string() + ": cannot open the table of solutions");
  std::map<int, int> promised;
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    // Only table rows start with a bar. The heading and the dashed separator row pass this test
    // but drop out below, because their first cell is not a number.
    if (line.size() < 2 || line.front() != '|') continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(trim(cell));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    if (cells.size() < 2 || !isNumber(cells.front())) continue;
    std::string stars = cells.back();
    if (!isNumber(stars) || std::stoi(stars) > 3)
      throw std::runtime_error(readme.string() + ": level " + cells.front() +
                               ": the last cell must be the stars, 0 to 3");
    // If a level has two rows, the later one counts.
    promised[std::stoi(cells.front())] = std::stoi(stars);
  }
  return promised;
}

int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err) {
  std::map<int, int> promised;
  BuildConfig build;
  try {
    build = BuildConfig::Load(options.assets / "build.json");
    promised = ReadPromisedStars(options.assets / "solutions" / "README.md");
  } catch (const std::exception& e) {
    err << "pourly: " << e.what() << "\n";
    return 2;
  }
  std::vector<std::string> failed;
  int levels = 0;
  for (const std::string& scene : build.scenes) {
    if (!isNumber(scene)) continue;
    ++levels;
    int number = std::stoi(scene);
    // Each level gets its own copy of the caller's options, so nothing set for one run reaches the
    // next. A frame limit from the caller is dropped, as it could end a replay early.
    HostOptions o = options;
    o.headless = true;
    o.scene = scene;
    o.replay = options.assets / "solutions" / (scene + ".json");
    o.frames.reset();
    o.inMemoryStore = true;
    HeadlessResult r = RunHeadlessOnce(o, hooks);
    if (r.code != 0) {
      out << "level " << scene << ": error: " << r.error << "\n";
      failed.push_back(scene);
      continue;
    }
    const auto& f = r.summary.fields();
    // A summary without a result counts as "running", which is not a win, so the level fails.
    std::string result = f.contains("result") ? f["result"].get<std::string>() : "running";
    int stars = f.contains("stars") ? f["stars"].get<int>() : 0;
    int frames = f["frames"].get<int>();
    out << "level " << scene << ": " << result << ", " << stars << (stars == 1 ? " star, " : " stars, ")
        << frames << " frames";
    auto p = promised.find(number);
    // More stars than promised is fine: with 2 in the table, 3 passes and 1 fails. A level without
    // a row fails even when won.
    bool ok = result == "won" && p != promised.end() && stars >= p->second;
    if (p == promised.end()) out << " (not in the table)";
    else if (!ok) out << " (the table promises " << p->second << ")";
    out << "\n";
    if (!ok) failed.push_back(scene);
  }
  // Without this, a build with no numbered scenes would report success for 0 levels.
  if (levels == 0) {
    err << "pourly: the build has no levels\n";
    return 1;
  }
  if (!failed.empty()) {
    out << "failed:";
    for (auto& s : failed) out << " " << s;
    out << "\n";
    return 1;
  }
  out << "all " << levels << " levels won\n";
  return 0;
}

}  // namespace pourly
