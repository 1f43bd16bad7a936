/*
 * Registers Transform under its own name, then calls the physics, render, UI and audio modules in
 * turn to add their component types.
 */
#include "platform/core/platform_types.h"

#include "platform/audio/audio_types.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"

namespace pourly {

void RegisterPlatformTypes() {
  TypeRegistry::Register<Transform>("Transform");
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
}

}  // namespace pourly
