#include "platform/host/internal/frame_pacer.h"

#include <thread>

namespace pourly {

FramePacer::FramePacer(double framesPerSecond)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / framesPerSecond))) {}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  due_ += period_;
  // More than a frame behind: a stall, or a display slower than the beat. Start a new beat
  // from here rather than running frames back to back to make up for it.
  if (due_ + period_ < now) due_ = now;
  return due_ < now ? now : due_;
}

void FramePacer::Wait() {
  const Clock::time_point until = NextStart(Clock::now());
  if (until > Clock::now()) std::this_thread::sleep_until(until);
}

}  // namespace pourly
