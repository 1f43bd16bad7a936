/*
 * Keeps the progress as integers in the player's store, read and written directly with no copy
 * held here. Absent entries read as a new player's: highest level 1, no stars, and only level "1"
 * open.
 */
#include "progress/progress_store.h"

#include "platform/store/player_prefs.h"

namespace pourly {

int ProgressStore::HighestLevel() {
  return PlayerPrefs::GetInt(kHighestLevelKey, 1);
}
void ProgressStore::SetHighestLevel(int level) {
  PlayerPrefs::SetInt(kHighestLevelKey, level);
}

bool ProgressStore::IsOpen(std::string_view levelName) {
  return levelName == "1" || PlayerPrefs::GetInt(levelName, 0) == 1;
}
// Writes the mark alone: Open(5) sets key "5" to 1 and leaves the highest level as it was.
void ProgressStore::Open(int level) {
  PlayerPrefs::SetInt(std::to_string(level), 1);
}

int ProgressStore::Stars(std::string_view levelName) {
  return PlayerPrefs::GetInt(StarKey(levelName), 0);
}
void ProgressStore::SetStars(std::string_view levelName, int stars) {
  PlayerPrefs::SetInt(StarKey(levelName), stars);
}
// Level "7" keeps its stars under "Star7", apart from its opened-mark under "7".
std::string ProgressStore::StarKey(std::string_view levelName) {
  return std::string(kStarKeyPrefix) + std::string(levelName);
}

}  // namespace pourly
