#pragma once
// Runs the real pourly program of this build, as a player's script would.
#include <string>

namespace pourly::testing {

struct PourlyRun {
  int code;
  std::string out;  // standard output (the headless summary line)
  std::string err;  // standard error (the log), kept only by RunPourlyLogged
};

// Standard error is dropped.
PourlyRun RunPourly(const std::string& args);

// Keeps the log, and stops a run that is still going after `wallSeconds` (a hang): its code is
// then kHungCode.
PourlyRun RunPourlyLogged(const std::string& args, int wallSeconds);
inline constexpr int kHungCode = 124;

}  // namespace pourly::testing
