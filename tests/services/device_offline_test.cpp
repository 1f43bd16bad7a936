// The connectivity check against a real loopback probe page that answers, fails, goes away
// and comes back on its port.
#include "services/device_offline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/ui/canvas.h"
#include "services_scene.h"
#include "settings/settings.h"
#include "support/loopback_server.h"

namespace pourly::testing {
namespace {

// The probe page: answers `status` until stopped; started again on the same port.
class ProbeTarget {
 public:
  // The first start passes port_ as 0. The port the server then reports is kept, so every later
  // Start() asks for the same one and the url() handed to the settings stays valid across a
  // Stop().
  ProbeTarget() {
    Start();
    port_ = server_->port();
  }
  // To start again, call Stop() first: make_unique builds the new server before the assignment
  // destroys the old one, which would still hold the port.
  void Start() {
    server_ = std::make_unique<LoopbackServer>(
        std::vector<LoopbackServer::Route>{
            {"GET", "/generate_204",
             [this](const httplib::Request&, httplib::Response& res) { res.status = status_; }}},
        port_);
  }
  void Stop() { server_.reset(); }
  void Answer(int status) { status_ = status; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204"; }

 private:
  // Written by the test through Answer() and read in the route's handler, which may run on another
  // thread.
  std::atomic<int> status_{204};
  int port_ = 0;
  // Declared last and so destroyed first: its handler reads status_ through `this`, and status_
  // must outlive it.
  std::unique_ptr<LoopbackServer> server_;
};

class DeviceOfflineTest : public ServicesTest {
 protected:
  static constexpr double kFrame = 0.25;  // game seconds a frame: a pause lasts 4 frames

  // client_ and target_ are built before this body runs, so the probe URL already has its real
  // port. Both settings are in place before Launch() loads the scene.
  DeviceOfflineTest() {
    HttpClient::SetCurrent(&client_);
    engine().data<Settings>().CONNECTIVITY_PROBE_URL = target_.url();
  }
  // This body runs before the members are destroyed, and the base class goes after them. Clearing
  // the pointer here keeps the base's teardown from finding a dead client.
  ~DeviceOfflineTest() override { HttpClient::SetCurrent(nullptr); }

  // The launch scene's kept check, before its first frame (fields may still be set).
  DeviceOffline& Launch() {
    engine().LoadSceneNow("Launch");
    return *DeviceOffline::kept();
  }
  // The condition is tested before each frame, so one that already holds costs no frame, and once
  // more at the end, so a change made by the last frame counts. At the default limit the sleeps
  // alone take at least 4 seconds (20000 times 200 microseconds) before it gives up and returns
  // false.
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !condition(); ++i) {
      Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return condition();
  }
  // Runs until the next probe has been answered. It returns in the frame of the answer, while
  // the check pauses, so whatever the test changes then holds for the probe after.
  bool NextProbe(const DeviceOffline& d) {
    const int before = d.probes();
    return FramesUntil([&] { return d.probes() > before; });
  }
  // Game seconds with real time passing, for the network to move.
  void RunFor(double seconds) {
    // RunFor(4) runs 16 frames of 0.25, four pauses' worth of game time, in at least 32 ms of real
    // time.
    for (double t = 0; t < seconds; t += kFrame) {
      Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Reads the object's own flag, not whether it can be seen, so a box can count as shown while the
  // panel is hidden.
  static bool Shown(const Ref<GameObject>& o) { return o->activeSelf(); }

  HttpClient client_;
  ProbeTarget target_;
};

TEST_F(DeviceOfflineTest, TheOverlayFollowsTheProbePageGoingAwayAndComingBack) {
  DeviceOffline& d = Launch();
  ASSERT_TRUE(NextProbe(d));
  EXPECT_FALSE(Shown(d.OfflinePanel));

  target_.Stop();
  ASSERT_TRUE(NextProbe(d));
  EXPECT_TRUE(Shown(d.OfflinePanel)) << "shown after the next failed probe";
  EXPECT_TRUE(d.offline());
  EXPECT_EQ(Summary()["offline"], true);
  EXPECT_EQ(Summary()["probes"], d.probes());
  ASSERT_TRUE(NextProbe(d));
  EXPECT_TRUE(Shown(d.OfflinePanel)) << "probing goes on while offline";

  target_.Start();
  ASSERT_TRUE(NextProbe(d));
  EXPECT_FALSE(Shown(d.OfflinePanel)) << "hidden after the first success";
  EXPECT_FALSE(d.offline());
  EXPECT_TRUE(Shown(d.OfflineBox));
  EXPECT_FALSE(Shown(d.RestartBox));
  EXPECT_EQ(Summary()["offline"], false);
  const int probes = d.probes();
  EXPECT_TRUE(FramesUntil([&] { return d.probes() >= probes + 3; })) << "probing never stops";

  // With printLog clear the check's only line is the 1 of its one routine start.
  EXPECT_EQ(Lines("1"), 1);
  EXPECT_FALSE(log_.containsPart("device offline check"));
}

TEST_F(DeviceOfflineTest, AnHttpErrorStatusCountsAsOffline) {
  DeviceOffline& d = Launch();
  ASSERT_TRUE(NextProbe(d));
  // The cases run in order on one check, and the expected state flips each time: 503 offline, 204
  // online, 404 offline, 200 online, 500 offline. A result left over from the case before would
  // therefore fail.
  for (auto [status, offline] :
       {std::pair{503, true}, {204, false}, {404, true}, {200, false}, {500, true}}) {
    SCOPED_TRACE(status);
    target_.Answer(status);
    ASSERT_TRUE(NextProbe(d));
    EXPECT_EQ(d.offline(), offline);
    EXPECT_EQ(Shown(d.OfflinePanel), offline);
  }
}

TEST_F(DeviceOfflineTest, WithoutAutoRefreshAFailedProbeEndsTheProbingUntilTheNextCheck) {
  target_.Stop();
  DeviceOffline& d = Launch();
  d.autoRefreshPostOffline = false;
  ASSERT_TRUE(NextProbe(d));
  EXPECT_TRUE(Shown(d.OfflinePanel));
  EXPECT_FALSE(d.checking());
  // Four pauses go by, so a check that was still looping would have had time to probe again.
  RunFor(4);
  EXPECT_EQ(d.probes(), 1) << "no probe after the failed one";
  EXPECT_TRUE(Shown(d.OfflinePanel)) << "the overlay stays";

  target_.Start();
  // The page being back is not enough, as the routine has ended. This call starts a new one, which
  // writes the second "1" line.
  d.CheckConnection();
  EXPECT_TRUE(d.checking());
  ASSERT_TRUE(NextProbe(d));
  EXPECT_FALSE(Shown(d.OfflinePanel));
  EXPECT_EQ(Lines("1"), 2) << "one line per routine start";
}

TEST_F(DeviceOfflineTest, ForceRestartEndsAnOfflineSpellInTheRestartBox) {
  DeviceOffline& d = Launch();
  d.forceRestart = true;
  // Successes alone must not bring up the restart box; forceRestart matters only once a probe has
  // failed.
  ASSERT_TRUE(NextProbe(d));
  ASSERT_TRUE(NextProbe(d));
  EXPECT_FALSE(Shown(d.OfflinePanel)) << "never offline: as with the defaults";
  EXPECT_FALSE(Shown(d.RestartBox));

  target_.Stop();
  ASSERT_TRUE(NextProbe(d));
  EXPECT_TRUE(Shown(d.OfflinePanel));
  EXPECT_TRUE(Shown(d.OfflineBox));
  EXPECT_FALSE(Shown(d.RestartBox));

  target_.Start();
  // The first success after a failure does not hide the panel here. It swaps the offline box for
  // the restart box and ends the probing.
  ASSERT_TRUE(NextProbe(d));
  EXPECT_TRUE(Shown(d.OfflinePanel)) << "the overlay stays, now with the restart box";
  EXPECT_FALSE(Shown(d.OfflineBox));
  EXPECT_TRUE(Shown(d.RestartBox));
  const int probes = d.probes();
  // Without auto refresh this call starts the probing again; after a forced restart it must not,
  // so the count of "1" lines stays at 1 too.
  d.CheckConnection();
  RunFor(4);
  EXPECT_EQ(d.probes(), probes) << "no probe ever runs again";
  EXPECT_EQ(Lines("1"), 1);
}

TEST_F(DeviceOfflineTest, TheRestartControlBringsAFreshCheckWithTheLaunchScene) {
  DeviceOffline& d = Launch();
  d.forceRestart = true;
  target_.Stop();
  ASSERT_TRUE(NextProbe(d));
  target_.Start();
  ASSERT_TRUE(NextProbe(d));
  ASSERT_TRUE(Shown(d.RestartBox));

  // A Ref turns false when its object is destroyed, which a plain reference cannot show. `d` must
  // not be used after the restart's frame.
  Ref<DeviceOffline> old = &d;
  // Leaving the launch scene first proves that the kept check outlives a scene change, and that
  // the return to "Launch" below is the work of RestartGame().
  engine().LoadSceneNow("Other");
  d.RestartGame();
  Frame(kFrame);
  EXPECT_FALSE(old) << "the waiting check is gone";
  EXPECT_EQ(engine().activeSceneName(), "Launch");
  DeviceOffline* fresh = DeviceOffline::kept();
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(NextProbe(*fresh));
  EXPECT_FALSE(Shown(fresh->OfflinePanel));
  EXPECT_TRUE(fresh->checking());
}

TEST_F(DeviceOfflineTest, CheckConnectionWhileProbingDoesNothing) {
  DeviceOffline& d = Launch();
  ASSERT_TRUE(NextProbe(d));
  // A second probing routine would raise this count at once, before any further probe is answered.
  const size_t routines = engine().scheduler().runningRoutines();
  d.CheckConnection();
  d.CheckConnection();
  EXPECT_EQ(engine().scheduler().runningRoutines(), routines);
  ASSERT_TRUE(NextProbe(d));
  EXPECT_EQ(Lines("1"), 1);
}

TEST_F(DeviceOfflineTest, TheProbesStandStillWhileTheTimeScaleIsZero) {
  DeviceOffline& d = Launch();
  ASSERT_TRUE(NextProbe(d));
  // The pause between probes runs on game time, so it cannot end at scale 0 although 100 frames
  // and at least 200 ms go by. NextProbe() returned during that pause, so no probe is under way
  // that could still raise the count.
  Time::SetTimeScale(0);
  const int probes = d.probes();
  for (int i = 0; i < 100; ++i) {
    Frame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(d.probes(), probes);
  // The interrupted pause now runs out and the probing goes on by itself, with no call to
  // CheckConnection().
  Time::SetTimeScale(1);
  EXPECT_TRUE(NextProbe(d));
}

TEST_F(DeviceOfflineTest, OneKeptCheckPerRunAndLocalOnesForTheirScene) {
  DeviceOffline& d = Launch();
  EXPECT_EQ(d.gameObject().GetComponent<Canvas>()->sortOrder, DeviceOffline::kCanvasSortOrder);
  // The scene brings its own copy of the check again. The copy has to give way, not the first one,
  // or `d` would dangle.
  engine().LoadSceneNow("Launch");
  EXPECT_EQ(engine().FindObjectsOfType<DeviceOffline>().size(), 1u) << "the later copy went";
  EXPECT_EQ(DeviceOffline::kept(), &d);

  engine().LoadSceneNow("Other");
  // The check in "Other" lacks a Canvas; that is logged, and the check probes all the same.
  EXPECT_TRUE(log_.containsPart("/LocalCheck has no Canvas"));
  DeviceOffline* local = nullptr;
  for (DeviceOffline* c : engine().FindObjectsOfType<DeviceOffline>())
    if (c != &d) local = c;
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(DeviceOffline::kept(), &d);
  target_.Stop();
  ASSERT_TRUE(NextProbe(*local));
  EXPECT_TRUE(Shown(local->OfflinePanel)) << "a check of its own";
  EXPECT_TRUE(FramesUntil([&] { return d.offline(); })) << "and the kept one goes on";
  // The summary adds up the probes of the kept and the local check.
  EXPECT_EQ(Summary()["probes"], d.probes() + local->probes());

  // Leaving "Other" destroys its check, so `local` must not be used after this load.
  engine().LoadSceneNow("Launch");
  EXPECT_EQ(engine().FindObjectsOfType<DeviceOffline>().size(), 1u) << "the local one left";
}

TEST_F(DeviceOfflineTest, PrintLogWritesEachStep) {
  DeviceOffline& d = Launch();
  // Set after the load, yet in time for the "start" line, because the check starts only with its
  // first frame.
  d.printLog = true;
  ASSERT_TRUE(NextProbe(d));
  target_.Stop();
  ASSERT_TRUE(NextProbe(d));
  std::vector<std::string> check;
  // The bare "1" has no prefix and is written with printLog clear as well, so it is matched as a
  // whole line.
  for (auto& t : log_.texts())
    if (t == "1" || t.starts_with("device offline check: ")) check.push_back(t);
  // One routine start, then a pair of lines for each probe. The list ends at "offline" because
  // NextProbe() returns during the pause, before a third "checking" is written.
  EXPECT_EQ(check, (std::vector<std::string>{
                       "device offline check: start", "device offline check: inside coroutine", "1",
                       "device offline check: checking", "device offline check: online",
                       "device offline check: checking", "device offline check: offline"}));
}

}  // namespace
}  // namespace pourly::testing
