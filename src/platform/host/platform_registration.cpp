#include "platform/host/platform_registration.h"

#include "platform/audio/audio_registration.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render_registration.h"
#include "platform/ui/ui_registration.h"

namespace pourly {

// Transform goes into the registry directly, the other component types through one function for
// each module, so a host needs just this call for them.
void RegisterPlatformTypes() {
  TypeRegistry::Register<Transform>("Transform");
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
}

}  // namespace pourly
