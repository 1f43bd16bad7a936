/*
 * Walks the scenes in build order, passes over those not named by a number, and picks the first
 * whose successor is not open in the store.
 */
#include "progress/next_level.h"

#include <algorithm>
#include <charconv>

#include "progress/progress_store.h"

namespace pourly {

bool IsLevelName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NextUnfinishedLevel(const std::vector<std::string>& scenes) {
  for (const std::string& name : scenes) {
    int n = 0;
    if (!IsLevelName(name)) continue;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Digits alone can still overflow an int; such a name is skipped.
    if (ec != std::errc() || end != name.data() + name.size()) continue;
    // With "2" and "3" open and "4" not, levels 1 and 2 count as won and "3" is returned.
    if (!ProgressStore::IsOpen(std::to_string(n + 1))) return name;
  }
  return "";
}

}  // namespace pourly
