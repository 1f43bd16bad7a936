/*
 * Binds the inherited ad requests and its own panel control to names; ConfirmAdView requests no
 * ad, so the reward request is a separate operation.
 */
#include "ads/sfmap_ref.h"

#include "platform/core/describe.h"

namespace pourly {

void SFMAP_REF::Describe(Describer<SFMAP_REF>& d) {
  d.field("DisplayMessage", &SFMAP_REF::DisplayMessage)
      .field("ConfirmDisplayAd", &SFMAP_REF::ConfirmDisplayAd)
      .op("LoadSendTags", &SFMAP_REF::LoadSendTags)
      .op("LoadSendTagsReward", &SFMAP_REF::LoadSendTagsReward)
      .op("ConfirmAdView", &SFMAP_REF::ConfirmAdView);
}

void SFMAP_REF::ConfirmAdView() {
  if (GameObject* panel = ConfirmDisplayAd.get()) panel->SetActive(false);
}

}  // namespace pourly
