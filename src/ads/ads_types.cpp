#include "ads/ads_registration.h"

namespace pourly {

void RegisterAdsTypes() {}

}  // namespace pourly
