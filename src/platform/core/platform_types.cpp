#include "platform/core/platform_types.h"

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics2d.h"

namespace pourly {

void RegisterPlatformTypes() {
  TypeRegistry::Register<Transform>("Transform");
  RegisterPhysicsTypes();
}

}  // namespace pourly
