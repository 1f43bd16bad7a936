#include "platform/core/platform_types.h"

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterPlatformTypes() {
  TypeRegistry::Register<Transform>("Transform");
}

}  // namespace pourly
