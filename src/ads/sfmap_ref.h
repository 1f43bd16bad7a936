#pragma once
// A second ad controller for scenes that bind its operations to their own controls. It reacts
// to every ad like SetupForMergingAP but is quieter in its log, keeps a reward request open
// when no reward list comes, and hands out no hint.
#include "ads/ad_flow_controller.h"

namespace pourly {

template <class T>
class Describer;

class SFMAP_REF : public AdFlowController<SFMAP_REF> {
 public:
  static void Describe(Describer<SFMAP_REF>& d);

  static constexpr AdFlowVariant kVariant{.className = "SFMAP_REF",
                                          .logsRegularRequest = false,
                                          .rewardHidesConfirmation = false,
                                          .rewardWithoutListFails = false,
                                          .logsRandomTag = true,
                                          .logsFilledRegularTag = false,
                                          .rewardRevealsHints = false};

  Ref<GameObject> DisplayMessage;
  Ref<GameObject> ConfirmDisplayAd;

  // Hides ConfirmDisplayAd.
  void ConfirmAdView();

 private:
  friend class AdFlowController<SFMAP_REF>;
};

extern template class AdFlowController<SFMAP_REF>;

}  // namespace pourly
