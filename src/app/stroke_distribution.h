#pragma once
// The random strokes of the level tools' difficulty measure (tools/levels/difficulty), drawn
// the same here: stroke i of seed s is the tool's random_stroke(s, i), bit for bit, so a stroke
// the tool names can be played again by number. The generator is the tools' language's own
// (a Mersenne Twister seeded from the text "s:i" through SHA-512), rebuilt step by step.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace pourly {

class ToolRandom {
 public:
  explicit ToolRandom(const std::string& seed);
  double Random();  // [0, 1), 53 bits
  double Uniform(double a, double b) { return a + (b - a) * Random(); }

 private:
  uint32_t Next();
  uint32_t mt_[624];
  int index_ = 624;
};

struct WorldStroke {
  double x0, y0, x1, y1;
};

// The play field the strokes lie in, in world units (as the level tools define it).
inline constexpr double kFieldHalfWidth = 8.0 * 1080 / 1920;
inline constexpr double kGroundTop = -7.5 + 0.5;
inline constexpr double kTopOfField = 5.2;

WorldStroke RandomStroke(int seed, int i);

// Replay frames of a stroke through world points, as the level tools write one: a press and a
// held frame at the first point, a held frame every 0.2 units or less, then the release.
std::vector<nlohmann::json> StrokeFrames(const std::vector<std::pair<double, double>>& points);
// A replay document of those frames on the tools' 1080x1920 screen.
nlohmann::json ReplayOf(std::vector<nlohmann::json> frames);

}  // namespace pourly
