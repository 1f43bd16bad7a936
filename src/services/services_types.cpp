/*
 * Defines RegisterServicesTypes with an empty body, so calling it registers nothing.
 */
#include "services/services_registration.h"

namespace pourly {

void RegisterServicesTypes() {}

}  // namespace pourly
