/*
 * Fills an empty application id from the run's settings in Awake, so that the id is in place when
 * Start hands it to the push SDK.
 */
#include "services/one_signal_manager.h"

#include "platform/core/describe.h"
#include "platform/sdk/sdk_layer.h"
#include "settings/settings.h"

namespace pourly {

void OneSignal_Manager::Describe(Describer<OneSignal_Manager>& d) {
  d.field("APP_ID", &OneSignal_Manager::APP_ID);
}

void OneSignal_Manager::Awake() {
  if (APP_ID.empty()) APP_ID = Settings::Current().PUSH_APP_ID;
}

void OneSignal_Manager::Start() {
  PushSdk& push = SdkLayer::Current().push();
  push.SetLogLevel(PushLogLevel::Info);
  push.SetAlertLevel(PushLogLevel::Fatal);
  push.Initialize(APP_ID);
}

}  // namespace pourly
