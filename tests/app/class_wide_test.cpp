// The game's class-wide state starts afresh: every kept instance, static event and cached
// answer is registered with ClassWideState, and a session resets them all when it starts.
#include "platform/core/class_wide.h"

#include <gtest/gtest.h>

#include "ads/audio_ad_player.h"
#include "ads/setup_for_merging_ap.h"
#include "ads/sfmap_ref.h"
#include "app/game_hooks.h"
#include "backend/api_manager.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/host/game_session.h"
#include "platform/ui/canvas.h"
#include "services/device_offline.h"
#include "services/devlogger.h"
#include "services/fb_manager.h"
#include "support/engine_fixture.h"

namespace pourly::testing {
namespace {

// Every static event of the game, with a listener that belongs to no object, so only a reset
// takes it away.
std::vector<MyEvent*> StaticEvents() {
  // Some classes hold their events by pointer, and an address taken before a reset need not be the
  // one in use after it. Call this again after a reset instead of keeping the list. An event that
  // is not listed here is not checked.
  return {&API_Manager::OnLeaderboardListUpdated,
          &AudioAdPlayer::OnAdLoading,
          &AudioAdPlayer::OnAdLoaded,
          &AudioAdPlayer::OnAdFailedToLoad,
          &AudioAdPlayer::OnAdStart,
          &AudioAdPlayer::OnAdComplete,
          &AudioAdPlayer::OnAdSkip,
          SetupForMergingAP::OnGDDLoaded.get(),
          SetupForMergingAP::OnGDDLoadedReward.get(),
          &SetupForMergingAP::OnHintRewarded,
          SFMAP_REF::OnGDDLoaded.get(),
          SFMAP_REF::OnGDDLoadedReward.get(),
          CHeckScoreEligibility::OnListFetched.get()};
}

class ClassWideTest : public EngineTest {
 protected:
  ClassWideTest() { RegisterGameTypes(); }
};

TEST_F(ClassWideTest, ResettingForgetsEveryKeptInstance) {
  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<SetupForMergingAP>();
  kept->AddComponent<AudioAdPlayer>();
  kept->AddComponent<CHeckScoreEligibility>();
  kept->AddComponent<FB_Manager>();
  kept->AddComponent<Devlogger>();
  // Each instance must be set first, or the checks after the reset would pass for one that was
  // never kept.
  ASSERT_TRUE(SetupForMergingAP::instance && AudioAdPlayer::instance &&
              CHeckScoreEligibility::instance && FB_Manager::instance && Devlogger::kept());
  GameObject::Create("Refs")->AddComponent<SFMAP_REF>();
  ASSERT_TRUE(SFMAP_REF::instance);
  GameObject* offline = GameObject::Create("Offline");
  offline->AddComponent<Canvas>();
  offline->AddComponent<DeviceOffline>();
  ASSERT_TRUE(DeviceOffline::kept());

  // The objects still exist at this point, so it is the reset that clears the instances and not
  // the destruction of their components.
  ClassWideState::ResetAll();
  EXPECT_FALSE(SetupForMergingAP::instance);
  EXPECT_FALSE(SFMAP_REF::instance);
  EXPECT_FALSE(AudioAdPlayer::instance);
  EXPECT_FALSE(CHeckScoreEligibility::instance);
  EXPECT_FALSE(FB_Manager::instance);
  EXPECT_FALSE(Devlogger::kept());
  EXPECT_FALSE(DeviceOffline::kept());
}

// No engine fixture here: the state is filled before any session exists, as if an earlier run in
// the same process had left it behind.
TEST(ClassWideSession, StartsWithoutTheListenersAndAnswersOfAnEarlierRun) {
  for (MyEvent* event : StaticEvents()) event->AddListener([](const EventArg&) {});
  API_Manager::USER_IP = "203.0.113.7";
  API_Manager::ADVERTISING_ID = "3f2b8c1e";
  API_Manager::USER_AGENT = "Pourly";

  HostOptions options;
  // Keeps the session's store in memory, so the test neither reads nor leaves saved data on disk.
  options.inMemoryStore = true;
  GameHooks hooks;
  hooks.registerTypes = RegisterGameTypes;
  // Building the session is all that is needed. No frame runs, so the checks below see the state
  // exactly as the start leaves it.
  GameSession session(options, hooks);

  // The list is fetched anew, so the events counted are those the new session will use.
  for (MyEvent* event : StaticEvents()) EXPECT_EQ(event->listenerCount(), 0u);
  // The cached answers must be absent and not just blank, because an empty string would still
  // count as a value.
  EXPECT_EQ(API_Manager::USER_IP, std::nullopt);
  EXPECT_EQ(API_Manager::ADVERTISING_ID, std::nullopt);
  EXPECT_EQ(API_Manager::USER_AGENT, std::nullopt);
}

}  // namespace
}  // namespace pourly::testing
