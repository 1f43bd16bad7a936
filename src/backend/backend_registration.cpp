/*
 * Enters API_Manager in the TypeRegistry under its own name as text.
 */
#include "backend/backend_registration.h"

#include "backend/api_manager.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterBackendTypes() {
  TypeRegistry::Register<API_Manager>("API_Manager");
}

}  // namespace pourly
