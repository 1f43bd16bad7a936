/*
 * Builds the replays to play on one level. Random, heavy and swung strokes start as points in the
 * play field and become replays through StrokeFrames and ReplayOf, while the shaken runs edit the
 * level's solution directly in replay form. Each run of the last three kinds has a ToolRandom of
 * its own, made from the kind, the seed, the level and the run's index, so its draws do not depend
 * on the runs before it. Adding or moving a draw changes the strokes an existing seed stands for.
 */
#include "app/audit_plan.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/stroke_distribution.h"

namespace pourly {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Gives null for a file that cannot be opened and a discarded value for bad JSON. Callers need not
// tell them apart, as neither is an object.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  return nlohmann::json::parse(in, nullptr, false);
}

// A straight stroke of `length` about (cx, cy) at `angle`, moved inside the play field.
Points Straight(double cx, double cy, double length, double angle) {
  // Half the stroke's extent along each axis, signed; the limits below keep the centre that far
  // from the field's edges, plus a margin.
  const double hx = 0.5 * length * std::cos(angle), hy = 0.5 * length * std::sin(angle);
  const double x0 = -kFieldHalfWidth + 0.3 + std::fabs(hx),
               x1 = kFieldHalfWidth - 0.3 - std::fabs(hx);
  const double y0 = kGroundTop + 0.2 + std::fabs(hy), y1 = kTopOfField - 0.2 - std::fabs(hy);
  // std::clamp needs a lower bound that is not above the upper one. For a stroke too wide for the
  // field x1 falls below x0, so x0 serves as both and the centre lands there.
  cx = std::clamp(cx, x0, std::max(x0, x1));
  cy = std::clamp(cy, y0, std::max(y0, y1));
  return {{cx - hx, cy - hy}, {cx + hx, cy + hy}};
}

// Where the level's objects that a script moves stand at the start, by name.
std::vector<std::pair<std::string, std::pair<double, double>>> MovingObstacles(
    const nlohmann::json& scene) {
  static const char* const movers[] = {"TrignometricMovement", "TrignometricRotation",
                                       "TrignometricTanMovement", "Rotate"};
  std::vector<std::pair<std::string, std::pair<double, double>>> out;
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return out;
  for (const auto& o : scene["objects"]) {
    if (!o.is_object() || !o.contains("components") || !o.contains("position")) continue;
    // The moving script and the collider are separate components, so both flags are gathered over
    // the whole list before the object is judged. A trigger collider does not make it solid.
    bool moves = false, solid = false;
    for (const auto& c : o["components"]) {
      const std::string type = c.value("type", "");
      moves = moves || std::find(std::begin(movers), std::end(movers), type) != std::end(movers);
      solid =
          solid || (type.find("Collider2D") != std::string::npos && !c.value("isTrigger", false));
    }
    const auto& p = o["position"];
    if (moves && solid && p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
      out.push_back({o.value("name", "?"), {p[0].get<double>(), p[1].get<double>()}});
  }
  return out;
}

// The solution with each stroke moved by a few pixels and each point by one or less.
nlohmann::json Shaken(nlohmann::json replay, ToolRandom& rng) {
  double dx = 0, dy = 0;
  for (auto& f : replay["frames"]) {
    if (!f.is_object()) continue;
    if (f.value("pressed", false)) {
      // One offset is drawn where a stroke is pressed and kept for the frames after it, so the
      // stroke moves as a whole. With dx 5 and a jitter of -0.5, an x of 100 becomes 104.5.
      dx = rng.Uniform(-8, 8);
      dy = rng.Uniform(-8, 8);
    }
    if (f.contains("x") && f["x"].is_number())
      f["x"] = f["x"].get<double>() + dx + rng.Uniform(-1, 1);
    if (f.contains("y") && f["y"].is_number())
      f["y"] = f["y"].get<double>() + dy + rng.Uniform(-1, 1);
  }
  // The promised stars and state belong to the unshaken strokes and need not hold for these.
  replay.erase("expect");
  return replay;
}

}  // namespace

std::vector<AuditRun> PlanLevel(const std::filesystem::path& assets, const std::string& level,
                                int strokes, int seed) {
  std::vector<AuditRun> runs;
  for (int i = 0; i < strokes; ++i) {
    const WorldStroke s = RandomStroke(seed, i);
    runs.push_back({level, "stroke " + std::to_string(i),
                    ReplayOf(StrokeFrames({{s.x0, s.y0}, {s.x1, s.y1}}))});
  }
  // Integer division with a floor of one: 20 strokes give 2 runs of each other kind, 5 give 1 and
  // 0 give none.
  const int others = strokes > 0 ? std::max(1, strokes / 10) : 0;
  const std::string tag = std::to_string(seed) + ":" + level + ":";
  for (int k = 0; k < others; ++k) {
    ToolRandom rng("heavy:" + tag + std::to_string(k));
    // Drawn into variables because the order is then fixed; as arguments of one call, the compiler
    // could choose it.
    const double length = rng.Uniform(5.5, 7.0), angle = rng.Uniform(-0.35, 0.35);
    const double cx = rng.Uniform(-2, 2), cy = rng.Uniform(4.0, 5.0);
    runs.push_back({level, "heavy " + std::to_string(k),
                    ReplayOf(StrokeFrames(Straight(cx, cy, length, angle)))});
  }
  const auto movers = MovingObstacles(ReadJson(assets / "scenes" / (level + ".json")));
  for (int k = 0; k < others && !movers.empty(); ++k) {
    ToolRandom rng("swung:" + tag + std::to_string(k));
    // Takes the obstacles in turn: with two of them, runs 0, 1 and 2 use the first, the second and
    // the first again.
    const auto& [name, at] = movers[k % movers.size()];
    const double length = rng.Uniform(2.0, 3.5), angle = rng.Uniform(-0.4, 0.4);
    const double cx = at.first + rng.Uniform(-0.5, 0.5), cy = at.second + rng.Uniform(0.45, 0.8);
    runs.push_back({level, "swung " + std::to_string(k) + " (" + name + ")",
                    ReplayOf(StrokeFrames(Straight(cx, cy, length, angle)))});
  }
  const nlohmann::json solution = ReadJson(assets / "solutions" / (level + ".json"));
  for (int k = 0; k < others && solution.is_object() && solution.contains("frames"); ++k) {
    ToolRandom rng("shaken:" + tag + std::to_string(k));
    // Shaken works on its own copy, so the offsets do not add up from run to run.
    runs.push_back({level, "shaken " + std::to_string(k), Shaken(solution, rng)});
  }
  return runs;
}

}  // namespace pourly
