/*
 * Hides the parent of the control's object, so the control must sit directly under its panel.
 */
#include "ads/close_ad_panel.h"

#include "platform/core/describe.h"

namespace pourly {

void CloseAdPanel::Describe(Describer<CloseAdPanel>& d) {
  d.op("Close", &CloseAdPanel::Close);
}

void CloseAdPanel::Close() {
  if (Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace pourly
