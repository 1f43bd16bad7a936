#pragma once
// Where Play on the main menu leads: the first level of the build that has not been won yet.
// A won level is one whose successor is open (a win opens the level after it, and winning the
// last level opens the number after it), so a win with no stars counts too.
#include <string>
#include <vector>

namespace pourly {

// True for a level's scene name: digits only ("7").
bool IsLevelName(const std::string& name);
// The first level among `scenes` (in build order) not yet won; empty when every one was.
std::string NextUnfinishedLevel(const std::vector<std::string>& scenes);

}  // namespace pourly
