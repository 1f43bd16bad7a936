#pragma once
// The runs --audit-physics plays on a level: which strokes, as replays.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pourly {

struct AuditRun {
  std::string level;
  std::string label;      // "stroke 12", "heavy 0", "swung 1 (Sweeper)", "shaken 0"
  nlohmann::json replay;  // a replay document
};

// `strokes` of the random distribution, then a tenth as many (at least one, where there are
// any strokes) of each of the others. The level's scene and solution are read from `assets`;
// a level without a solution or moving obstacles has no runs of those kinds.
std::vector<AuditRun> PlanLevel(const std::filesystem::path& assets, const std::string& level,
                                int strokes, int seed);

}  // namespace pourly
