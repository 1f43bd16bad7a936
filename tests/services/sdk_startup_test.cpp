// The start-up of the social and push SDKs through the desktop SDKs, which record each call.
#include <gtest/gtest.h>

#include "platform/sdk/desktop_social_sdk.h"
#include "platform/sdk/internal/desktop_push_sdk.h"
#include "platform/sdk/sdk_layer.h"
#include "services/fb_manager.h"
#include "services_scene.h"
#include "settings/settings.h"

namespace pourly::testing {
namespace {

using Calls = std::vector<std::string>;

class SdkStartupTest : public ServicesTest {
 protected:
  // Set before Launch(), as the push SDK is given this id in the first frame after the load.
  SdkStartupTest() { engine().data<Settings>().PUSH_APP_ID = "test-push-app"; }

  void Launch() { engine().LoadSceneNow("Sdks"); }
  DesktopSocialSdk& social() {
    // A cast to a reference throws std::bad_cast when the layer holds another SDK, so a wrong
    // set-up fails the test at once.
    return dynamic_cast<DesktopSocialSdk&>(engine().system<SdkLayer>().social());
  }
  DesktopPushSdk& push() {
    return dynamic_cast<DesktopPushSdk&>(engine().system<SdkLayer>().push());
  }
  // Counts log lines, written when an activation is asked for, while social().activations() counts
  // events that reached the SDK. After a launch the first is 1 at once, but the event follows only
  // when the start-up is done.
  long Activations() const { return Lines("logging app activation"); }
};

TEST_F(SdkStartupTest, ALaunchLogsOneActivationAndSendsItOnceTheSdkHasStarted) {
  Launch();
  EXPECT_EQ(Activations(), 1);
  EXPECT_EQ(social().calls(), (Calls{"Init"}));
  EXPECT_FALSE(social().IsInitialized()) << "the SDK finishes starting in the next frame";
  Frame();
  EXPECT_EQ(social().calls(), (Calls{"Init", "InitDone", "ActivateApp"}));
  // Further frames must not send the event again.
  Frames(5);
  EXPECT_EQ(social().activations(), 1);
  EXPECT_EQ(Activations(), 1);
  EXPECT_EQ(Summary()["app_activations"], 1);
}

TEST_F(SdkStartupTest, APauseAndAResumeGiveOneMoreActivation) {
  Launch();
  Frame();
  engine().SendApplicationPause(true);
  EXPECT_EQ(Activations(), 1) << "a pause sends nothing";
  engine().SendApplicationPause(false);
  EXPECT_EQ(Activations(), 2);
  EXPECT_EQ(social().calls(), (Calls{"Init", "InitDone", "ActivateApp", "ActivateApp"}))
      << "a started SDK gets the event at once";
  Frame();
  EXPECT_EQ(Summary()["app_activations"], 2);
}

TEST_F(SdkStartupTest, AResumeBeforeTheStartUpHasFinishedStartsAnother) {
  Launch();
  // No frame has run, so the SDK is not initialized and the resume calls Init again instead of
  // sending its event. Both start-ups finish in the next frame, which makes two activations.
  engine().SendApplicationPause(false);
  EXPECT_EQ(social().calls(), (Calls{"Init", "Init"}));
  Frame();
  EXPECT_EQ(social().activations(), 2) << "each start-up sends its event";
}

TEST_F(SdkStartupTest, ALaterCopyGoesAndSendsNothing) {
  Launch();
  Frame();
  FB_Manager* kept = FB_Manager::instance.get();
  // This launch creates a second FB_Manager, which has to go before it logs or sends anything, so
  // both counts stay at 1.
  Launch();
  Frame();
  EXPECT_EQ(engine().FindObjectsOfType<FB_Manager>().size(), 1u);
  EXPECT_EQ(FB_Manager::instance.get(), kept);
  EXPECT_EQ(Activations(), 1);
  EXPECT_EQ(social().activations(), 1);
}

TEST_F(SdkStartupTest, ThePushSdkGetsItsLevelsThenTheAppIdOfTheSettings) {
  Launch();
  // Unlike the social SDK, whose Init is called during the load, the push SDK is first called in
  // the frame after it.
  EXPECT_TRUE(push().calls().empty()) << "on start, not at creation";
  Frame();
  EXPECT_EQ(push().calls(),
            (Calls{"SetLogLevel Info", "SetAlertLevel Fatal", "Initialize test-push-app"}));
  Frame();
  EXPECT_TRUE(push().initialized());
}

TEST_F(SdkStartupTest, AnSdkAnswerThatFailsIsLoggedAndTheOthersStillRun) {
  SdkLayer& layer = engine().system<SdkLayer>();
  int ran = 0;
  // The failing answer is posted first, so `ran` reaches 1 in this frame only if the exception is
  // caught for that answer alone and does not end the whole round.
  layer.Post([] { throw std::runtime_error("broken callback"); });
  layer.Post([&] { ++ran; });
  Frame();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log_.containsPart("broken callback"));
}

}  // namespace
}  // namespace pourly::testing
