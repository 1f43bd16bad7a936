#pragma once
// The ad flow shared by the two ad controllers: a request asks the backend client for the
// ad-tag lists, picks a tag at random, fills in the device's values, fetches the VAST document
// and hands it to the audio ad player; the player's events freeze and resume the game and hand
// out the reward of a hint ad. Each controller keeps its own class-wide state; the first one
// created is `instance` and survives scene loads. What tells the two apart is each one's
// kVariant (AdFlowVariant below).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/my_event.h"
#include "backend/records.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class Self>
class AdFlowController : public Behaviour {
 public:
  static inline Ref<Self> instance;
  // Through these the backend client delivers the regular and the reward tag list.
  static inline const std::shared_ptr<MyEvent> OnGDDLoaded = std::make_shared<MyEvent>();
  static inline const std::shared_ptr<MyEvent> OnGDDLoadedReward = std::make_shared<MyEvent>();

  // No instance and no tag-list (or hint) listeners, as at the start of a run. Registered with
  // ClassWideState: ClassWideState::ResetAll runs it with the others.
  static void ResetClassWideState();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Requests a regular ad; every call is a request of its own.
  void LoadSendTags();
  // Requests a reward ad, unless one is already under way.
  void LoadSendTagsReward();

  bool rewardUnderWay() const { return loadingrewardad; }

  // A scene load ends a reward request still under way: its tag list, VAST document or ad,
  // when they come, reveal nothing and play nothing, and the next hint asks afresh.
  void EndRewardRequest();

 protected:
  void LoadedGDD(const std::shared_ptr<const RegualTagsCustom>& arg);
  void LoadedGDDReward(const std::shared_ptr<const RewardTagsCustom>& arg);
  void OnGameFinished(const RegualTagsCustom& rtc);
  void OnGameFinishedReward(const RewardTagsCustom& rtc);
  Routine GetRequestNormal(std::string uri);
  Routine GetRequest(std::string uri);
  // Both fetches: the reward one also logs where the reply's first tags sit.
  Routine FetchVast(std::string uri, bool reward);
  void OnAdFailedToLoad();
  void OnAdStart();
  void OnAdComplete();
  void OnAdSkip();
  void ReloadScene();

  bool loadingrewardad = false;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  bool isInstance() const { return instance.get() == static_cast<const Self*>(this); }
  // The chosen tag's URL with its placeholders filled; logs as the variant does.
  template <class Tag>
  std::string AdTagUrl(const std::vector<Tag>& tags, bool reward);
  // A reward request that ends without an ad: the game runs on and the player is told.
  void RewardFailed();
  // A request that ends before any ad reached the player.
  void RequestFailed();
  // Time scale 1, unless an ad (of another request) is playing: it resumes the game itself.
  static void ResumeGame();
  // The player's ad is this controller's reward ad: its end is the reward request's end.
  bool rewardAdEnds();

  std::vector<std::pair<MyEvent*, MyEvent::ListenerId>> playerListeners;
  RoutineHandle rewardFetch;
  bool rewardAdHeld = false;  // the player holds this controller's reward ad
};

// How the two controllers differ; every other step is the same.
struct AdFlowVariant {
  const char* className;
  bool logsRegularRequest;       // "zu: normal ad requested"
  bool rewardHidesConfirmation;  // the reward request hides ConfirmShowAdPanel first
  bool rewardWithoutListFails;   // no reward list: time scale 1, message, flag cleared
  bool logsRandomTag;            // "random tag: " and "random tagurl = " after a draw
  bool logsFilledRegularTag;     // the filled URL of a regular ad is logged too
  bool rewardRevealsHints;       // a completed reward ad shows the level's hint objects
};

}  // namespace pourly
