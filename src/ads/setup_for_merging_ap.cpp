/*
 * Connects the shared ad controller to this scene's panels, and gives the rest of the game two
 * free functions that go through the kept instances and cope when there is none.
 */
#include "ads/setup_for_merging_ap.h"

#include "ads/audio_ad_player.h"
#include "platform/core/describe.h"
#include "platform/core/missing_component.h"

namespace pourly {

void SetupForMergingAP::Describe(Describer<SetupForMergingAP>& d) {
  d.field("ConfirmShowAdPanel", &SetupForMergingAP::ConfirmShowAdPanel)
      .field("DisplayMessage", &SetupForMergingAP::DisplayMessage)
      .op("LoadSendTags", &SetupForMergingAP::LoadSendTags)
      .op("ConfirmShowAd", &SetupForMergingAP::ConfirmShowAd)
      .op("LoadSendTagsReward", &SetupForMergingAP::LoadSendTagsReward);
}

void SetupForMergingAP::ConfirmShowAd() {
  if (GameObject* panel = ConfirmShowAdPanel.get()) panel->SetActive(true);
}

void RequestRegularAd() {
  if (SetupForMergingAP* ads = SetupForMergingAP::instance.get())
    ads->LoadSendTags();
  else
    ReportMissingOnce("SetupForMergingAP.LoadSendTags", "no ad controller");
}

bool AdPanelShown() {
  const SetupForMergingAP* flow = SetupForMergingAP::instance.get();
  const AudioAdPlayer* player = AudioAdPlayer::instance.get();
  // A missing controller or player becomes a null entry that the loop skips, so either panel is
  // still found when the other's owner does not exist.
  for (const GameObject* panel : {flow ? flow->ConfirmShowAdPanel.get() : nullptr,
                                  player ? player->audioAdPanel.get() : nullptr})
    if (panel && panel->activeInHierarchy()) return true;
  return false;
}

}  // namespace pourly
