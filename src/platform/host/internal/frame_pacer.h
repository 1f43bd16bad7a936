#pragma once
// Holds the window's loop at a steady rate whatever the renderer says about vsync: some report
// vsync and do not wait (the software renderer), and none waits when the display reports no
// refresh rate (Xvfb). Frames are due on a fixed beat rather than a period after each start, so
// short waits do not add up to a faster loop; a loop held back by a real vsync finds its beat
// already past and does not wait again; after a stall the beat starts over instead of
// hurrying to catch up.
#include <chrono>

namespace pourly {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(double framesPerSecond = 60);

  // When the frame that ends at `now` should hand over to the next; `now` itself when that is
  // already past.
  Clock::time_point NextStart(Clock::time_point now);
  // Sleeps until then.
  void Wait();

 private:
  Clock::duration period_;
  Clock::time_point due_{};
  bool started_ = false;
};

}  // namespace pourly
