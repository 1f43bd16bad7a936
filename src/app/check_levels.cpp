/*
 * Replays each level's stored solution headless and compares the outcome with the stars and the
 * final physics state its file promises. CheckLevels reads the promises of the chosen levels
 * first, so a bad file ends the check before anything is played, and then takes the levels one by
 * one through RunLevel. When checking, StateProblem uses the trace to explain where a state went
 * astray; when pinning, WriteTrace and PinState store what the run has just reached, provided it
 * won with enough stars. A failing level is noted and the others still run.
 */
#include "app/check_levels.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/build_config.h"
#include "platform/host/headless_host.h"
#include "platform/physics/physics_state_hash.h"

namespace pourly {
namespace {

// One to five digits: "12" is a level, while "Menu" and "123456" are not.
bool IsLevelName(const std::string& s) {
  return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Sixteen hex digits are exactly 64 bits, so ReadTrace can convert them without overflow. Capitals
// are refused because states are compared as text.
bool IsStateText(const std::string& s) {
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::filesystem::path SolutionOf(const HostOptions& options, const std::string& level) {
  return options.assets / "solutions" / (level + ".json");
}

std::filesystem::path TraceOf(const HostOptions& options, const std::string& level) {
  return options.assets / "solutions" / "traces" / (level + ".txt");
}

std::string ReadText(const std::filesystem::path& file, const char* what) {
  // Binary mode leaves line ends alone, so PinState can write back the parts it does not change
  // byte for byte.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open " + what);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Null means valid JSON without an expect object, while a file that cannot be read or parsed
// throws. The callers decide what a missing object means: an error for the stars, nothing pinned
// for the state.
nlohmann::json ReadExpect(const std::filesystem::path& solution) {
  nlohmann::json j = nlohmann::json::parse(ReadText(solution, "the solution"), nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(solution.string() + ": not valid JSON");
  if (!j.is_object() || !j.contains("expect") || !j["expect"].is_object()) return nullptr;
  return j["expect"];
}

// What one replay led to. The last entry of `states` is the state that gets pinned, and the whole
// list becomes the trace.
struct LevelRun {
  std::string result = "running";
  int stars = 0;
  int frames = 0;
  std::vector<uint64_t> states;  // after each frame
};

LevelRun RunLevel(const HostOptions& options, const GameHooks& hooks, const std::string& level) {
  HostOptions o = options;
  o.headless = true;
  o.scene = level;
  o.launchSceneFirst = false;  // the kept services' network timing would move the pinned state
  o.replay = SolutionOf(options, level);
  // A --frames value would move the last frame, and with it the state compared with the pinned
  // one.
  o.frames.reset();
  o.inMemoryStore = true;
  LevelRun run;
  HeadlessResult r = RunHeadlessOnce(
      o, hooks, [&run](Engine& engine, size_t) { run.states.push_back(PhysicsStateHash(engine)); });
  if (r.code != 0) throw std::runtime_error(r.error);
  const auto& f = r.summary.fields();
  // A summary without a result or stars leaves the defaults, "running" and 0, which CheckLevels
  // counts as not won.
  if (f.contains("result")) run.result = f["result"].get<std::string>();
  if (f.contains("stars")) run.stars = f["stars"].get<int>();
  run.frames = f["frames"].get<int>();
  return run;
}

// Why the run's final state is not the pinned one, or empty when it is.
std::string StateProblem(const LevelRun& run, const std::optional<std::string>& pinned,
                         const std::filesystem::path& traceFile) {
  // A run without frames counts as state 0; CheckLevels applies the same rule when it pins, and
  // the two must agree.
  const std::string now = HashText(run.states.empty() ? 0 : run.states.back());
  if (!pinned) return "no pinned state: pourly --pin-levels pins it";
  if (*pinned == now) return "";
  std::string why = "state " + now + " is not the pinned " + *pinned;
  std::vector<uint64_t> trace;
  // The trace serves only to explain a mismatch already found, so an unreadable one is treated
  // like a missing one instead of hiding the mismatch.
  try {
    trace = ReadTrace(traceFile);
  } catch (const std::exception&) {
  }
  if (trace.empty()) return why + " (no trace to compare: " + traceFile.string() + ")";
  // Counts the leading states that agree. If two agree and the third does not, i is 2 and the
  // message names frame 3, as frames are counted from 1 there.
  size_t i = 0;
  while (i < trace.size() && i < run.states.size() && trace[i] == run.states[i]) ++i;
  if (i < trace.size() && i < run.states.size())
    return why + "; it first differs after frame " + std::to_string(i + 1) + " of " +
           traceFile.string();
  // No state differs within the shorter list, so the message gives both lengths instead of a
  // frame.
  return why + "; every frame matches " + traceFile.string() + " up to frame " + std::to_string(i) +
         ", and the runs end after " + std::to_string(run.states.size()) + " and " +
         std::to_string(trace.size()) + " frames";
}

// {"stars": 3, "state": "..."}: spaced as the level generator writes it.
std::string FlatObjectText(const nlohmann::json& object) {
  std::string text = "{";
  for (auto it = object.begin(); it != object.end(); ++it) {
    // The text is longer than its opening brace once a member is in, so the separator goes before
    // each member but the first.
    if (text.size() > 1) text += ", ";
    text += nlohmann::json(it.key()).dump() + ": " + it.value().dump();
  }
  return text + "}";
}

}  // namespace

int ReadPromisedStars(const std::filesystem::path& solution) {
  nlohmann::json expect = ReadExpect(solution);
  const auto* stars = expect.is_object() && expect.contains("stars") ? &expect["stars"] : nullptr;
  // The type is tested before the range, so 2.5 or "3" is refused and never compared.
  if (!stars || !stars->is_number_integer() || *stars < 0 || *stars > 3)
    throw std::runtime_error(solution.string() +
                             ": expect.stars: expected the stars it wins, 0 to 3");
  return stars->get<int>();
}

// A level not pinned yet is a normal answer, nullopt; a state in the wrong form throws, so that a
// slip in the file does not pass for an unpinned level.
std::optional<std::string> ReadPinnedState(const std::filesystem::path& solution) {
  nlohmann::json expect = ReadExpect(solution);
  if (!expect.is_object() || !expect.contains("state")) return std::nullopt;
  const auto& state = expect["state"];
  if (!state.is_string() || !IsStateText(state.get<std::string>()))
    throw std::runtime_error(solution.string() +
                             ": expect.state: expected 16 lowercase hex digits");
  return state.get<std::string>();
}

// Edits the file as text to keep its layout. The JSON is parsed only to carry over the other
// members of expect, such as the stars.
void PinState(const std::filesystem::path& solution, const std::string& state) {
  std::string text = ReadText(solution, "the solution");
  nlohmann::json expect = ReadExpect(solution);
  if (!expect.is_object()) expect = nlohmann::json::object();
  expect["state"] = state;
  // Solutions are written a frame per line for review; only the expect member changes.
  const size_t key = text.find("\"expect\"");
  if (key != std::string::npos) {
    const size_t open = text.find('{', key);
    // The first closing brace is taken as the end of expect, so the object must stay flat: no
    // nested object and no brace inside a string.
    const size_t close = text.find('}', open);
    if (open == std::string::npos || close == std::string::npos)
      throw std::runtime_error(solution.string() + ": cannot find the expect member");
    text.replace(open, close - open + 1, FlatObjectText(expect));
  } else {
    const size_t brace = text.find('{');
    if (brace == std::string::npos) throw std::runtime_error(solution.string() + ": not a replay");
    // Without an expect member, one is put in front: {"frames": []} becomes {"expect": {"state":
    // "..."}, "frames": []}.
    text.insert(brace + 1, "\"expect\": " + FlatObjectText(expect) + ", ");
  }
  // The temporary stream closes at the end of this statement, so the check below reads the
  // finished file. Reading it back takes the place of testing the stream.
  std::ofstream(solution, std::ios::binary | std::ios::trunc) << text;
  if (ReadPinnedState(solution) != state)
    throw std::runtime_error(solution.string() + ": the pinned state did not read back");
}

void WriteTrace(const std::filesystem::path& file, const std::vector<uint64_t>& states) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::trunc);
  // The leading '#' makes ReadTrace skip this line.
  out << "# physics state after each frame, one line per frame; pourly --pin-levels writes it\n";
  for (uint64_t s : states) out << HashText(s) << "\n";
  if (!out) throw std::runtime_error(file.string() + ": cannot write the trace");
}

// A file that cannot be opened gives an empty list, which StateProblem reports as no trace to
// compare.
std::vector<uint64_t> ReadTrace(const std::filesystem::path& file) {
  std::vector<uint64_t> states;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The line number in the message allows for the one heading line: after three good states the
    // bad line is 3 + 2 = 5.
    if (!IsStateText(line))
      throw std::runtime_error(file.string() + ": line " + std::to_string(states.size() + 2) +
                               ": expected 16 hex digits");
    states.push_back(std::stoull(line, nullptr, 16));
  }
  return states;
}

// Returns 0 when each chosen level passes, 1 when one fails or the build has no levels, and 2 when
// the build list, --scene or a solution cannot be used.
int CheckLevels(const HostOptions& options, const GameHooks& hooks, std::ostream& out,
                std::ostream& err, LevelCheck mode) {
  std::vector<std::string> levels;
  std::map<std::string, int> promised;
  std::map<std::string, std::optional<std::string>> pinned;
  try {
    for (const std::string& scene : BuildConfig::Load(options.assets / "build.json").scenes)
      if (IsLevelName(scene)) levels.push_back(scene);
    // A designer who changed one level pins that one without running them all.
    if (!options.scene.empty()) {
      if (std::find(levels.begin(), levels.end(), options.scene) == levels.end())
        throw std::runtime_error("--scene " + options.scene + ": not a level of the build");
      levels = {options.scene};
    }
    for (const std::string& level : levels) {
      promised[level] = ReadPromisedStars(SolutionOf(options, level));
      pinned[level] = ReadPinnedState(SolutionOf(options, level));
    }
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
    // The promise is a minimum: a replay that promises 2 stars and wins 3 passes.
    bool ok = run.result == "won" && run.stars >= promised[level];
    if (!ok) {
      out << " (the replay promises " << promised[level] << ")";
    } else if (mode == LevelCheck::kPin) {
      const std::string state = HashText(run.states.empty() ? 0 : run.states.back());
      try {
        // The trace goes first: if it cannot be written, the exception skips PinState and the
        // solution keeps its old state.
        WriteTrace(TraceOf(options, level), run.states);
        PinState(SolutionOf(options, level), state);
        out << ", pinned " << state;
      } catch (const std::exception& e) {
        out << " (" << e.what() << ")";
        ok = false;
      }
    } else if (std::string why = StateProblem(run, pinned[level], TraceOf(options, level));
               !why.empty()) {
      out << " (" << why << ")";
      ok = false;
    }
    out << "\n";
    if (!ok) failed.push_back(level);
  }
  if (!failed.empty()) {
    out << "failed:";
    for (auto& s : failed) out << " " << s;
    out << "\n";
    return 1;
  }
  out << "all " << levels.size() << " levels " << (mode == LevelCheck::kPin ? "pinned" : "won")
      << "\n";
  return 0;
}

}  // namespace pourly
