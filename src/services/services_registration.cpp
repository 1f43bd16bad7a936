/*
 * Registers the service behaviours with the type registry, each under the name by which scene
 * files refer to it. Renaming one here breaks the match with scenes that use the old name.
 */
#include "services/services_registration.h"

#include "platform/core/type_registry.h"
#include "services/device_offline.h"
#include "services/devlogger.h"
#include "services/fb_manager.h"
#include "services/iap_custom_manager.h"
#include "services/one_signal_manager.h"

namespace pourly {

void RegisterServicesTypes() {
  TypeRegistry::Register<DeviceOffline>("DeviceOffline");
  TypeRegistry::Register<Devlogger>("Devlogger");
  TypeRegistry::Register<FB_Manager>("FB_Manager");
  TypeRegistry::Register<OneSignal_Manager>("OneSignal_Manager");
  TypeRegistry::Register<IAP_CustomManager>("IAP_CustomManager");
}

}  // namespace pourly
