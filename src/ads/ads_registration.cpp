/*
 * Ties four ad behaviours to the names the type registry knows them by; each name must stay equal
 * to the one used in scene files.
 */
#include "ads/ads_registration.h"

#include "ads/audio_ad_player.h"
#include "ads/close_ad_panel.h"
#include "ads/setup_for_merging_ap.h"
#include "ads/sfmap_ref.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterAdsTypes() {
  TypeRegistry::Register<AudioAdPlayer>("AudioAdPlayer");
  TypeRegistry::Register<SetupForMergingAP>("SetupForMergingAP");
  TypeRegistry::Register<SFMAP_REF>("SFMAP_REF");
  TypeRegistry::Register<CloseAdPanel>("CloseAdPanel");
}

}  // namespace pourly
