#include "services/fb_manager.h"

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/sdk/sdk_layer.h"
#include "services/kept_instance.h"

namespace pourly {

Ref<FB_Manager> FB_Manager::instance =
    ClassWideState::Initial<Ref<FB_Manager>>([] { instance = nullptr; });

void FB_Manager::Awake() {
  if (!KeepFirstInstance(instance, *this)) return;
  LogActivateApp();
}

void FB_Manager::OnApplicationPause(bool paused) {
  if (!paused) LogActivateApp();
}

void FB_Manager::LogActivateApp() {
  Log::Info("logging app activation");
  SocialSdk& sdk = SdkLayer::Current().social();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // A resume before the first start-up has finished starts another; each sends its event.
  sdk.Init([] { SdkLayer::Current().social().ActivateApp(); }, nullptr, "");
}

}  // namespace pourly
