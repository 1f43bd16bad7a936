/*
 * Checks the two kinds of work the scheduler does for a behaviour: operations delayed by name with
 * Invoke, and coroutines started with StartRoutine. The tests run a number of frames, each a
 * sixtieth of a second, and compare what Probe recorded or the frame numbers a routine saw.
 * Delayed calls and Seconds follow game time and stand still at time scale zero, while RealSeconds
 * and WaitUntil go on. Both kinds of work belong to an object and end when it is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

using testing::Probe;

class ScheduleTest : public testing::EngineTest {
 protected:
  ScheduleTest() {
    testing::RegisterProbeTypes();
    probe = GameObject::Create("p")->AddComponent<Probe>();
  }
  // Belongs to its object and dangles once that is destroyed, so the tests that destroy it look at
  // a Ref, a handle or the scheduler's counters afterwards.
  Probe* probe;
};

TEST_F(ScheduleTest, DelayedCallRunsOnGameTimeAndCancelsByName) {
  probe->Invoke("Poke", 0.5f);
  // 29 frames are 0.483 s and 31 are 0.517 s, so the half second is passed between the two checks
  // with room for rounding.
  Frames(29);
  EXPECT_EQ(probe->calls, 0);
  Frames(2);
  EXPECT_EQ(probe->calls, 1);

  probe->Invoke("Poke", 0.1f);
  probe->Invoke("Poke", 0.2f);
  EXPECT_TRUE(probe->IsInvoking("Poke"));
  // Both pending calls go at once; if either stayed, the count below would be 2.
  probe->CancelInvoke("Poke");
  EXPECT_FALSE(probe->IsInvoking("Poke"));
  Frames(30);
  EXPECT_EQ(probe->calls, 1);
}

// Due calls run earliest first; calls due at the same time run in the order they were made,
// also when they come due in the same frame.
TEST_F(ScheduleTest, DueCallsRunEarliestFirstAndTiesInTheOrderTheyWereMade) {
  probe->Invoke("C", 0.05f);
  probe->Invoke("B", 0.01f);
  probe->Invoke("A", 0.01f);
  probe->Invoke("B", 0.02f);
  Frames(5);
  // The first frame ends at about 0.017 s and runs both 0.01 s calls, B before A as they were
  // made. The 0.02 s B and the 0.05 s C follow in later frames.
  EXPECT_EQ(probe->order, "babc");
}

// Cancelling by name leaves the owner's other calls and other owners' calls; an empty name
// cancels every call of the owner.
TEST_F(ScheduleTest, CancellingByNameLeavesTheRestAndAnEmptyNameCancelsAll) {
  Probe* other = GameObject::Create("q")->AddComponent<Probe>();
  probe->Invoke("A", 0.1f);
  probe->Invoke("B", 0.1f);
  other->Invoke("A", 0.1f);
  probe->CancelInvoke("A");
  // Without a name this asks whether the owner has any call pending; B still is.
  EXPECT_TRUE(probe->IsInvoking());
  EXPECT_FALSE(probe->IsInvoking("A"));
  EXPECT_TRUE(other->IsInvoking("A"));
  Frames(10);
  EXPECT_EQ(probe->order, "b");
  EXPECT_EQ(other->order, "a");

  probe->Invoke("A", 0.1f);
  probe->Invoke("C", 0.2f);
  probe->CancelInvoke();
  EXPECT_FALSE(probe->IsInvoking());
  Frames(20);
  EXPECT_EQ(probe->order, "b");
}

TEST_F(ScheduleTest, DelayedCallsStandStillAtTimeScaleZero) {
  probe->Invoke("Poke", 0.1f);
  Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(probe->calls, 0);
  Time::SetTimeScale(1);
  // Seven frames give 0.117 s of game time, just over the full 0.1 s delay, so the 120 frozen
  // frames counted for nothing.
  Frames(7);
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(ScheduleTest, DelayedCallOfADestroyedObjectNeverRuns) {
  probe->Invoke("Poke", 0.1f);
  Ref<Probe> ref(probe);
  Destroy(&probe->gameObject());
  Frames(20);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine().scheduler().pendingCalls(), 0u);
}

TEST_F(ScheduleTest, UnknownOperationIsLoggedNotCalled) {
  LogCapture log;
  probe->Invoke("Nope", 0);
  Frames(2);
  EXPECT_TRUE(log.containsPart("unknown operation Probe.Nope"));
}

// Runs one routine and records how many frames each wait took.
struct WaitCase {
  const char* name;
  double timeScale;
  std::function<Routine(std::vector<uint64_t>&)> routine;
  std::vector<uint64_t> frames;  // frame counts at which the routine went on
};

class RoutineWaits : public ScheduleTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeWhenTheirWaitIsOver) {
  // The coroutine holds only a reference to this vector, so it must outlive the frames run below.
  std::vector<uint64_t> seen;
  Time::SetTimeScale(static_cast<float>(GetParam().timeScale));
  probe->StartRoutine(GetParam().routine(seen));
  Frames(200);
  EXPECT_EQ(seen, GetParam().frames);
}

Routine frames(std::vector<uint64_t>& seen) {
  seen.push_back(Time::frameCount());
  co_await NextFrame{};
  seen.push_back(Time::frameCount());
  co_await NextFrame{};
  seen.push_back(Time::frameCount());
}
Routine gameSeconds(std::vector<uint64_t>& seen) {
  co_await Seconds{1};
  seen.push_back(Time::frameCount());
}
Routine realSeconds(std::vector<uint64_t>& seen) {
  co_await RealSeconds{1};
  seen.push_back(Time::frameCount());
}
Routine nested(std::vector<uint64_t>& seen) {
  // The inner routine takes the vector as a parameter, since a coroutine keeps its parameters in
  // its own frame but not a lambda's captures.
  co_await [](std::vector<uint64_t>& s) -> Routine {
    co_await Seconds{0.5};
    s.push_back(Time::frameCount());
  }(seen);
  seen.push_back(Time::frameCount());
}

Routine condition(std::vector<uint64_t>& seen) {
  co_await WaitUntil{[] { return Time::frameCount() >= 10; }};
  seen.push_back(Time::frameCount());
}
// What HTTP requests are to a routine: anything with ready().
struct ReadyAt {
  uint64_t frame;
  bool ready() const { return Time::frameCount() >= frame; }
};
Routine waitable(std::vector<uint64_t>& seen) {
  co_await ReadyAt{25};
  seen.push_back(Time::frameCount());
  co_await ReadyAt{0};  // ready already: still the next frame
  seen.push_back(Time::frameCount());
}

// StartRoutine runs a routine up to its first wait at once, so "frames" begins at 0. One second is
// 60 frames, and an empty list means the routine never went on. In "nested" the inner wait ends at
// frame 30 and the outer routine goes on in that same frame, hence 30 twice.
INSTANTIATE_TEST_SUITE_P(Cases, RoutineWaits,
                         ::testing::Values(WaitCase{"frames", 1, frames, {0, 1, 2}},
                                           WaitCase{"gameSeconds", 1, gameSeconds, {60}},
                                           WaitCase{"gameSecondsFrozen", 0, gameSeconds, {}},
                                           WaitCase{"realSeconds", 1, realSeconds, {60}},
                                           WaitCase{"realSecondsFrozen", 0, realSeconds, {60}},
                                           WaitCase{"nested", 1, nested, {30, 30}},
                                           WaitCase{"condition", 1, condition, {10}},
                                           WaitCase{"conditionFrozen", 0, condition, {10}},
                                           WaitCase{"waitable", 1, waitable, {25, 26}}),
                         [](const auto& info) { return std::string(info.param.name); });

Routine forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST_F(ScheduleTest, RoutinesStopWithTheirObject) {
  int ticks = 0;
  probe->StartRoutine(forever(ticks));
  Frames(3);
  // One tick at the start and one for each of the three frames.
  EXPECT_EQ(ticks, 4);
  probe->gameObject().SetActive(false);
  Frames(3);
  EXPECT_EQ(ticks, 4);

  probe->gameObject().SetActive(true);
  RoutineHandle h = probe->StartRoutine(forever(ticks));
  Frames(2);
  EXPECT_TRUE(h.running());
  Destroy(&probe->gameObject());
  Frames(2);
  // The handle can still be asked after both its routine and the object are gone.
  EXPECT_FALSE(h.running());
  EXPECT_EQ(engine().scheduler().runningRoutines(), 0u);
}

TEST_F(ScheduleTest, RoutineStoppedByItsHandle) {
  int ticks = 0;
  RoutineHandle h = probe->StartRoutine(forever(ticks));
  h.Stop();
  Frames(3);
  // The single tick comes from StartRoutine itself; no frame ran before the stop.
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(ScheduleTest, AnErrorInARoutineEndsItAndIsLogged) {
  LogCapture log;
  // The lambda captures nothing, because the lambda object is gone by the time the routine
  // resumes.
  probe->StartRoutine([]() -> Routine {
    // This wait moves the throw into a later frame, so the error arises while the scheduler
    // resumes the routine and not inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("bad answer");
  }());
  Frames(3);
  EXPECT_TRUE(log.containsPart("bad answer"));
  EXPECT_EQ(engine().scheduler().runningRoutines(), 0u);
}

}  // namespace
}  // namespace pourly
