#pragma once
// Pins one level's replay as `pourly --pin-levels --scene N` does, in a run of this program of
// its own: the pinned state is where a headless run of the replay ends, which an engine busy
// with the window cannot make beside itself.
#include <filesystem>
#include <string>

namespace pourly {

// Runs the pin of `level` in the assets folder `assets` and waits for it. The exit code of
// that run (0: pinned), or -1 when it could not be started.
int PinLevelApart(const std::string& level, const std::filesystem::path& assets);

}  // namespace pourly
