/*
 * Fetches a template by name from the current engine, turning a standard exception into a logged
 * error and nullptr.
 */
#include "platform/core/resources.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pourly {

GameObject* Resources::Load(const std::string& name) {
  try {
    return Engine::current().Resource(name);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

}  // namespace pourly
