// The window's frame beat, on a clock the test moves by hand.
#include "platform/host/internal/frame_pacer.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// Frames that each take `work` before the loop asks when the next may start; returns how long
// `frames` of them took in all, as the loop would see it.
Clock::duration RunFrames(FramePacer& pacer, Clock::time_point& now, Clock::duration work,
                          int frames) {
  const Clock::time_point start = now;
  for (int i = 0; i < frames; ++i) {
    now += work;
    now = pacer.NextStart(now);
  }
  return now - start;
}

TEST(FramePacerTest, HoldsSixtyFramesASecondWhateverAFrameCosts) {
  struct Case {
    const char* name;
    Clock::duration work;
    Clock::duration second;  // what 60 frames take
  } cases[] = {
      {"a renderer that never waits", 0ms, 1s},
      {"a cheap frame", 3ms, 1s},
      {"a frame just short of the beat", 16ms, 1s},
      {"a vsync that already waited a whole beat", 16'667us, 60 * 16'667us},
      {"frames slower than the beat run back to back", 20ms, 1200ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer(60);
    Clock::time_point now{};
    now = pacer.NextStart(now);  // the first frame starts the beat
    EXPECT_NEAR(std::chrono::duration<double>(RunFrames(pacer, now, c.work, 60)).count(),
                std::chrono::duration<double>(c.second).count(), 0.002);
  }
}

TEST(FramePacerTest, AfterAStallTheBeatStartsOverInsteadOfCatchingUp) {
  FramePacer pacer(60);
  Clock::time_point now{};
  now = pacer.NextStart(now);
  RunFrames(pacer, now, 1ms, 10);
  now += 500ms;  // the window was dragged, or the machine was busy
  const Clock::time_point afterStall = pacer.NextStart(now);
  EXPECT_EQ(afterStall, now);
  // The next frames are a beat apart again, not back to back.
  now = afterStall;
  EXPECT_NEAR(std::chrono::duration<double>(RunFrames(pacer, now, 1ms, 6)).count(), 0.1, 0.002);
}

}  // namespace
}  // namespace pourly
