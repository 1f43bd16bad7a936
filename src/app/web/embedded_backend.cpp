// A web page cannot listen for connections, so the web build has no backend of its own: its
// services always have an address (the page's origin by default) and this never starts.
#include "app/embedded_backend.h"

#include <stdexcept>

namespace pourly {

namespace server {
class BackendServer {};
}  // namespace server

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path&) {
  throw std::runtime_error("a web page cannot run the backend; give the page a backend address");
}

EmbeddedBackend::~EmbeddedBackend() = default;

std::string EmbeddedBackend::baseUrl() const {
  return "";
}

}  // namespace pourly
