#pragma once
// Runs the real pourly program of this build, as a player's script would.
#include <string>

namespace pourly::testing {

struct PourlyRun {
  int code;
  std::string out;  // standard output (the headless summary line); standard error is dropped
};

PourlyRun RunPourly(const std::string& args);

}  // namespace pourly::testing
