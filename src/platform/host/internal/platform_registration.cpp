/*
 * One call fills the type registry: Transform is registered here directly, and the physics,
 * render, UI and audio modules then each add their own types.
 */
#include "platform/host/internal/platform_registration.h"

#include "platform/audio/internal/audio_registration.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics2d.h"
#include "platform/render/internal/render_registration.h"
#include "platform/ui/internal/ui_registration.h"

namespace pourly {

void RegisterPlatformTypes() {
  TypeRegistry::Register<Transform>("Transform");
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
}

}  // namespace pourly
