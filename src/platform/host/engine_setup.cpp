/*
 * Registers the platform's component types, then adds six subsystems to the given engine.
 * GameSession fetches PhysicsWorld and MediaVolume from the engine right afterwards, so both must
 * be added here.
 */
#include "platform/host/engine_setup.h"

#include "platform/audio/internal/media_volume.h"
#include "platform/device/device_layer.h"
#include "platform/host/internal/platform_registration.h"
#include "platform/net/internal/http_pump.h"
#include "platform/physics/physics_world.h"
#include "platform/sdk/sdk_layer.h"
#include "platform/ui/ui_system.h"

namespace pourly {

void SetUpEngine(Engine& engine) {
  RegisterPlatformTypes();
  engine.Add<PhysicsWorld>();
  engine.Add<MediaVolume>();
  engine.Add<HttpPump>();
  engine.Add<DeviceLayer>();
  engine.Add<SdkLayer>();
  engine.Add<UiSystem>();
}

}  // namespace pourly
