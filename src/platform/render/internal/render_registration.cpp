/*
 * Binds each render component class to a fixed string key in the type registry; the keys are
 * literals, so renaming a class leaves them unchanged.
 */
#include "platform/render/internal/render_registration.h"

#include "platform/core/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace pourly {

void RegisterRenderTypes() {
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
  TypeRegistry::Register<LineRenderer>("LineRenderer");
  TypeRegistry::Register<ParticleSystem>("ParticleSystem");
}

}  // namespace pourly
