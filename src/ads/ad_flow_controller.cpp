/*
 * Carries an ad request from the backend's tag list through the tag choice and the fetch to
 * AudioAdPlayer, then reacts to that player's class-wide events. A request opens with AdActivity
 * Begin and must reach one End: through RequestFailed, at the hand-over to the player, or where a
 * reward request is dropped. Reward requests are also tracked by loadingrewardad, set from asking
 * until the outcome, and rewardAdHeld, set while the player has this controller's ad. Player
 * events reach both controllers, so these flags decide which one owns the outcome.
 */
#include "ads/ad_flow_controller.h"

#include <stdexcept>

#include "ads/ad_activity.h"
#include "ads/ads_registration.h"
#include "ads/audio_ad_player.h"
#include "ads/setup_for_merging_ap.h"
#include "ads/sfmap_ref.h"
#include "ads/vast_text.h"
#include "backend/api_manager.h"
#include "backend/api_manager_support.h"
#include "platform/core/class_wide.h"
#include "platform/core/frame_ranks.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"

namespace pourly {
namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.get()) go->SetActive(active);
}

// A reward request ends with the level it was made in.
class RewardRequestsEndWithTheLevel : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kSceneChange, frame_rank::kProgram + 10};
  // Both controllers outlive the scene through DontDestroyOnLoad, so a loadingrewardad left set
  // would carry into the next level and make LoadSendTagsReward ignore its hint requests.
  void AfterSceneChange() override {
    if (SetupForMergingAP* a = SetupForMergingAP::instance.get()) a->EndRewardRequest();
    if (SFMAP_REF* b = SFMAP_REF::instance.get()) b->EndRewardRequest();
  }
};

// Where a guarded step failed, for the log line's trace.
std::string TraceOf(const char* className, const char* where) {
  return std::string("   at ") + className + "." + where;
}

}  // namespace

void AddAdsSystems(Engine& engine) {
  engine.Add<RewardRequestsEndWithTheLevel>();
}

template <class Self>
void AdFlowController<Self>::ResetClassWideState() {
  instance = nullptr;
  OnGDDLoaded->RemoveAllListeners();
  OnGDDLoadedReward->RemoveAllListeners();
  // The branch is discarded at compile time for the other variant, so a Self without
  // OnHintRewarded still compiles.
  if constexpr (Self::kVariant.rewardRevealsHints) Self::OnHintRewarded.RemoveAllListeners();
}

// The first controller claims the instance. When a later scene brings another of the same type,
// that one finds the instance taken and destroys its own object at once, so it has to return
// without touching its members again.
template <class Self>
void AdFlowController<Self>::Awake() {
  if (instance && !isInstance()) {
    DestroyImmediate(&gameObject());
    return;
  }
  instance = &self();
  DontDestroyOnLoad(&gameObject());
}

template <class Self>
void AdFlowController<Self>::OnEnable() {
  // Only the surviving controller may listen; a duplicate that subscribed would start a second
  // fetch for each tag list.
  if (!isInstance()) return;
  const Ref<Component> owner(this);
  OnGDDLoaded->template AddListener<RegualTagsCustom>(
      [this](std::shared_ptr<const RegualTagsCustom> arg) { LoadedGDD(arg); }, owner);
  OnGDDLoadedReward->template AddListener<RewardTagsCustom>(
      [this](std::shared_ptr<const RewardTagsCustom> arg) { LoadedGDDReward(arg); }, owner);
  // Each id is kept with its event because OnDisable needs both to remove the listener.
  playerListeners = {
      {&AudioAdPlayer::OnAdFailedToLoad,
       AudioAdPlayer::OnAdFailedToLoad.AddListener([this](const EventArg&) { OnAdFailedToLoad(); },
                                                   owner)},
      {&AudioAdPlayer::OnAdStart,
       AudioAdPlayer::OnAdStart.AddListener([this](const EventArg&) { OnAdStart(); }, owner)},
      {&AudioAdPlayer::OnAdComplete,
       AudioAdPlayer::OnAdComplete.AddListener([this](const EventArg&) { OnAdComplete(); }, owner)},
      {&AudioAdPlayer::OnAdSkip,
       AudioAdPlayer::OnAdSkip.AddListener([this](const EventArg&) { OnAdSkip(); }, owner)}};
}

// The tag-list listeners stay: a controller enabled again listens to them twice.
template <class Self>
void AdFlowController<Self>::OnDisable() {
  for (auto [event, id] : playerListeners) event->RemoveListener(id);
  playerListeners.clear();
}

template <class Self>
void AdFlowController<Self>::LoadSendTags() {
  if constexpr (Self::kVariant.logsRegularRequest) Log::Info("zu: normal ad requested");
  // Opened before the backend is asked, since the path that takes the answer, LoadedGDD, closes it
  // with End.
  AdActivity::Current().Begin();
  if (API_Manager* client = API_Manager::instance.get())
    client->LoadGlobalGameData(OnGDDLoaded);
  else
    OnGDDLoaded->Raise();  // no backend client in this run: no tag list either
}

template <class Self>
void AdFlowController<Self>::LoadSendTagsReward() {
  // Runs before the check below, so the panel closes even when the request itself is ignored.
  if constexpr (Self::kVariant.rewardHidesConfirmation) SetActive(self().ConfirmShowAdPanel, false);
  if (loadingrewardad) return;
  // Set before the list is asked for: repeated calls during the wait return above and open no
  // further activity.
  loadingrewardad = true;
  AdActivity::Current().Begin();
  if (API_Manager* client = API_Manager::instance.get())
    client->LoadGlobalGameDataReward(OnGDDLoadedReward);
  else
    OnGDDLoadedReward->Raise();
}

template <class Self>
void AdFlowController<Self>::LoadedGDD(const std::shared_ptr<const RegualTagsCustom>& arg) {
  if (!arg) {
    Log::Error("arg is null");
    RequestFailed();
    return;
  }
  OnGameFinished(*arg);
}

template <class Self>
void AdFlowController<Self>::EndRewardRequest() {
  // What is left to undo depends on how far the request came. With the list still awaited,
  // clearing the flag is enough, and LoadedGDDReward closes the activity on arrival. With the ad
  // at the player, the activity was already closed, and clearing rewardAdHeld makes rewardAdEnds
  // answer false.
  if (!loadingrewardad) return;
  loadingrewardad = false;
  if (rewardFetch.running()) {
    rewardFetch.Stop();
    // The stopped fetch can no longer reach its own End, so it is made up for here.
    AdActivity::Current().End();
  }
  rewardAdHeld = false;
}

template <class Self>
void AdFlowController<Self>::LoadedGDDReward(const std::shared_ptr<const RewardTagsCustom>& arg) {
  // The list of a request that a scene load ended, or one more than the request waits for.
  if (!loadingrewardad || rewardFetch.running() || rewardAdHeld) {
    // Closes one Begin without counting a failure. Example: request A is ended by a scene load and
    // request B follows, giving two Begins. A's list arrives first and serves B; B's own list then
    // finds the fetch running and ends here, so the two Ends still match.
    AdActivity::Current().End();
    return;
  }
  if (!arg) {
    Log::Error("arg is null");
    if constexpr (Self::kVariant.rewardWithoutListFails) RewardFailed();
    RequestFailed();
    return;
  }
  OnGameFinishedReward(*arg);
}

// Picks and fills one tag. An empty list or a tag without a URL throws, which the Guard in both
// callers turns into a failed request.
template <class Self>
template <class Tag>
std::string AdFlowController<Self>::AdTagUrl(const std::vector<Tag>& tags, bool reward) {
  const int n = static_cast<int>(tags.size());
  if (n == 0) throw std::out_of_range("the ad-tag list is empty");
  int index = 0;
  // A single tag needs no draw. Otherwise the index is used unchecked, so the draw must stay below
  // n: with 3 tags, 0 to 2.
  if (n >= 2) {
    index = Random::Range(0, n);
    if constexpr (Self::kVariant.logsRandomTag) {
      Log::Info("random tag: " + tags[index].ToString());
      Log::Info("random tagurl = " + tags[index].tag.value_or(""));
    }
  }
  const std::optional<std::string>& tag = tags[index].tag;
  Log::Info("ad tag: " + tag.value_or(""));
  if (!tag) throw std::invalid_argument("the ad tag has no URL");
  ad_text::AdTagValues values{API_Manager::USER_AGENT, API_Manager::USER_IP,
                              API_Manager::ADVERTISING_ID, &API_Manager::GetRandomCB};
  std::string url = ad_text::FillAdTag(*tag, values);
  if (reward || Self::kVariant.logsFilledRegularTag) Log::Info("ad tag: " + url);
  return url;
}

template <class Self>
void AdFlowController<Self>::OnGameFinished(const RegualTagsCustom& rtc) {
  Log::Info("zint message: loading ad activity");
  // The URL is built before the routine exists, so an exception from AdTagUrl means no fetch was
  // started and RequestFailed is the request's only ending.
  api_manager::Guard([&] { StartRoutine(GetRequestNormal(AdTagUrl(rtc.tags_regular, false))); },
                     [&](const std::string& message) {
                       Log::Info("trial error: " + message + "; " +
                                 TraceOf(Self::kVariant.className, "OnGameFinished"));
                       RequestFailed();
                     });
}

template <class Self>
void AdFlowController<Self>::OnGameFinishedReward(const RewardTagsCustom& rtc) {
  Log::Info("zint message: loading ad activity reward");
  // The handle is kept, unlike that of a regular fetch, so that EndRewardRequest can stop it and
  // LoadedGDDReward can tell that a fetch is running.
  api_manager::Guard(
      [&] { rewardFetch = StartRoutine(GetRequest(AdTagUrl(rtc.tags_reward, true))); },
      [&](const std::string& message) {
        RewardFailed();
        Log::Error("zint trial error: " + message + "; " +
                   TraceOf(Self::kVariant.className, "OnGameFinishedReward"));
        RequestFailed();
      });
}

template <class Self>
Routine AdFlowController<Self>::GetRequestNormal(std::string uri) {
  return FetchVast(std::move(uri), false);
}

template <class Self>
Routine AdFlowController<Self>::GetRequest(std::string uri) {
  return FetchVast(std::move(uri), true);
}

// Has two ways out: the hand-over to the player, which returns early, or the shared failure steps
// at the bottom, reached by a transport error, a rejected reply, a missing player and a busy one.
template <class Self>
Routine AdFlowController<Self>::FetchVast(std::string uri, bool reward) {
  WebRequest request = WebRequest::Get(uri);
  co_await request;
  bool accepted = false;
  if (request.isNetworkError() || request.isHttpError()) {
    Log::Error("Error: " + request.error());
  } else {
    Log::Info("tag response: " + Log::Excerpt(request.text()));
    const ad_text::VastReplyCheck check = ad_text::CheckVastReply(request.text());
    if (reward)
      Log::Error("index of first >: " + std::to_string(check.firstGreater) +
                 "; index of vast closing tag: " + std::to_string(check.vastClose));
    accepted = check.accepted;
  }
  if (accepted) {
    AudioAdPlayer* player = AudioAdPlayer::instance.get();
    // Asked beforehand because the player refuses a second document with only a log line;
    // rewardAdHeld would then be set for somebody else's ad.
    if (player && !player->adUnderWay()) {
      // Must be set before the call: a document without an MP3 URL raises OnAdFailedToLoad inside
      // it, and that handler needs the flag to show the message and release the request.
      if (reward) rewardAdHeld = true;
      player->PlayAudioFromVASTTagXML(request.text());
      // The player has made its own Begin by now, so the activity passes over without a gap in
      // which AdUnderWay could report false.
      AdActivity::Current().End();  // the player carries the ad on from here
      co_return;
    }
    // The player holds one ad at a time: the later one is dropped, not queued, so the game
    // never stands still for two ads in a row.
    Log::Error(player ? "zu: an ad is under way; this one is not played"
                      : "zu: no audio ad player in this scene");
  }
  if (reward) RewardFailed();
  RequestFailed();
}

// Clearing loadingrewardad lets the next LoadSendTagsReward through. The activity is left to
// RequestFailed, which the callers run as well.
template <class Self>
void AdFlowController<Self>::RewardFailed() {
  ResumeGame();
  SetActive(self().DisplayMessage, true);
  loadingrewardad = false;
}

template <class Self>
void AdFlowController<Self>::ResumeGame() {
  const AudioAdPlayer* player = AudioAdPlayer::instance.get();
  // Example: a reward fetch fails while a regular ad plays at time scale 0. The scale stays 0
  // here, and that ad's own ending sets it to 1.
  if (!player || !player->adPlaying()) Time::SetTimeScale(1);
}

// Each ad's events reach both controllers; a regular ad that ends while a reward request waits
// for its own ad leaves that request alone.
template <class Self>
bool AdFlowController<Self>::rewardAdEnds() {
  // Answers once per ad: the result is taken before rewardAdHeld is cleared, so a second call for
  // the same event would return false.
  const bool ends = loadingrewardad && rewardAdHeld;
  rewardAdHeld = false;
  return ends;
}

template <class Self>
void AdFlowController<Self>::RequestFailed() {
  AdActivity& activity = AdActivity::Current();
  activity.Failed();
  activity.End();
}

template <class Self>
void AdFlowController<Self>::OnAdStart() {
  // Both controllers do this for any ad, which is harmless as the value is the same. The player
  // measures its waits in real time and so runs on at scale 0.
  Time::SetTimeScale(0);
}

template <class Self>
void AdFlowController<Self>::OnAdComplete() {
  // Only the controller holding the reward ad hands out the reward; the time scale is restored for
  // regular ads too.
  if (rewardAdEnds()) ReloadScene();
  Time::SetTimeScale(1);
}

template <class Self>
void AdFlowController<Self>::OnAdFailedToLoad() {
  // Needs no check for another playing ad, because the player holds one at a time and this event
  // is about that one.
  Time::SetTimeScale(1);
  if (rewardAdEnds()) {
    SetActive(self().DisplayMessage, true);
    loadingrewardad = false;
  }
}

// A skipped ad, or one whose player went with its scene: the game runs on, without a reward.
template <class Self>
void AdFlowController<Self>::OnAdSkip() {
  Time::SetTimeScale(1);
  if (rewardAdEnds()) loadingrewardad = false;
}

// Loads no scene: it raises the hint event, where the variant has one, and finishes the request.
// The flag falls last, so a listener that asks for another reward ad during the event is ignored.
template <class Self>
void AdFlowController<Self>::ReloadScene() {
  if constexpr (Self::kVariant.rewardRevealsHints) Self::OnHintRewarded.Raise();
  loadingrewardad = false;
}

// The member definitions live in this source file, so every controller type needs its explicit
// instantiation here to link.
template class AdFlowController<SetupForMergingAP>;
template class AdFlowController<SFMAP_REF>;
namespace {
[[maybe_unused]] const bool kClassWide =
    ClassWideState::Register(&AdFlowController<SetupForMergingAP>::ResetClassWideState) &&
    ClassWideState::Register(&AdFlowController<SFMAP_REF>::ResetClassWideState);
}  // namespace

}  // namespace pourly
