#include "progress/level_outcome.h"

#include <algorithm>
#include <cmath>

namespace pourly {

LevelOutcome& LevelOutcome::Current() {
  return Engine::current().sceneData<LevelOutcome>();
}

void LevelOutcome::Won(int stars) {
  result_ = Result::Won;
  stars_ = stars;
  // A win after a loss moves the end to its own time, so the linger is counted afresh.
  endTime_ = Engine::current().clock().time;
}

void LevelOutcome::Lost() {
  if (result_ != Result::Running) return;
  result_ = Result::Lost;
  endTime_ = Engine::current().clock().time;
}

const char* LevelOutcome::resultName() const {
  switch (result_) {
    case Result::Won:
      return "won";
    case Result::Lost:
      return "lost";
    case Result::Running:
      break;
  }
  return "running";
}

std::optional<int> LevelOutcome::FramesLeft(const Clock& clock) const {
  if (result_ == Result::Running) return std::nullopt;
  // The slack keeps sums of frame times that land a few ulps short from costing a frame.
  double frames = (endTime_ + kLinger - clock.time) / Clock::kFixedDeltaTime;
  // With a 0.02 s step, for example, one second left is 50 frames, and 50.0000000001 still gives
  // 50 instead of 51. Past the linger the result is 0.
  return std::max(0, static_cast<int>(std::ceil(frames - 1e-6)));
}

}  // namespace pourly
