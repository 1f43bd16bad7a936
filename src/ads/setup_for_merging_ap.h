#pragma once
// The game's entry point for audio ads: a regular ad after a level, and a reward ad, which
// reveals the level's hint, once the player has confirmed it on ConfirmShowAdPanel.
#include "ads/ad_flow_controller.h"

namespace pourly {

template <class T>
class Describer;

class SetupForMergingAP : public AdFlowController<SetupForMergingAP> {
 public:
  static void Describe(Describer<SetupForMergingAP>& d);

  static constexpr AdFlowVariant kVariant{.className = "SetupForMergingAP",
                                          .logsRegularRequest = true,
                                          .rewardHidesConfirmation = true,
                                          .rewardWithoutListFails = true,
                                          .logsRandomTag = false,
                                          .logsFilledRegularTag = true,
                                          .rewardRevealsHints = true};

  // Asks the player to confirm an ad for a hint; the level ignores drawing while it is shown.
  Ref<GameObject> ConfirmShowAdPanel;
  // Shown when a reward ad cannot be played.
  Ref<GameObject> DisplayMessage;

  // Raised when a reward ad has completed: the level shows its hint objects. The level sits
  // above the ads, so it listens rather than being called.
  static inline MyEvent OnHintRewarded;

  // Shows ConfirmShowAdPanel (the hint button).
  void ConfirmShowAd();

 private:
  friend class AdFlowController<SetupForMergingAP>;
};

extern template class AdFlowController<SetupForMergingAP>;

// LoadSendTags on the kept controller: the regular ad after a level. Without a controller
// the call does nothing and says so once.
void RequestRegularAd();

// The hint confirmation or the panel of a playing ad is in front of the scene.
bool AdPanelShown();

}  // namespace pourly
