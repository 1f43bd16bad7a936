#include "platform/core/engine.h"
#include "platform/sdk/desktop_social_sdk.h"
#include "platform/sdk/sdk_layer.h"
#include "services/device_offline.h"
#include "services/services_registration.h"

namespace pourly {

// The platform services' part of the headless summary: whether the offline overlay is up at
// the end, how many connectivity probes were answered, and the app-activation events the
// social SDK received (null when the SDK is not the desktop one, which keeps no count).
void AddServicesSummary(SummaryLine& line) {
  if (!Engine::exists()) return;
  Engine& engine = Engine::current();
  const DeviceOffline* check = DeviceOffline::kept();
  if (!check) check = engine.FindObjectOfType<DeviceOffline>();
  const GameObject* panel = check ? check->OfflinePanel.get() : nullptr;
  line.Add("offline", panel != nullptr && panel->activeInHierarchy());
  int probes = 0;
  for (const DeviceOffline* d : engine.FindObjectsOfType<DeviceOffline>()) probes += d->probes();
  line.Add("probes", probes);
  SdkLayer* sdks = engine.findSystem<SdkLayer>();
  if (!sdks) {
    line.Add("app_activations", 0);
  } else if (auto* desktop = dynamic_cast<const DesktopSocialSdk*>(&sdks->social())) {
    line.Add("app_activations", desktop->activations());
  } else {
    line.Add("app_activations", nullptr);
  }
}

}  // namespace pourly
