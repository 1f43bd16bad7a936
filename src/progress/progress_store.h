#pragma once
// The player's progress in the key-value store: the highest level opened ("mu"), one
// opened-mark per level (its number as the key) and the stars of each level ("Star" + name).
#include <string>
#include <string_view>

namespace pourly {

class ProgressStore {
 public:
  static constexpr std::string_view kHighestLevelKey = "mu";
  static constexpr std::string_view kStarKeyPrefix = "Star";

  // The number of the highest level opened; 1 before anything was won.
  static int HighestLevel();
  static void SetHighestLevel(int level);
  // Level "1" is always open; any other needs its opened-mark.
  static bool IsOpen(std::string_view levelName);
  static void Open(int level);
  static int Stars(std::string_view levelName);
  static void SetStars(std::string_view levelName, int stars);
  static std::string StarKey(std::string_view levelName);
};

}  // namespace pourly
