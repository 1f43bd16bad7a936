#include "app/embedded_backend.h"

#include <cstdio>

#include "server/backend_server.h"

namespace pourly {

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& databaseFile) {
  server::BackendServer::Options options;
  options.host = "127.0.0.1";
  options.port = 0;
  options.dbPath = databaseFile.string();
  // The server logs from its worker threads, so its lines bypass the game's log (which
  // belongs to the main thread); one stdio call per line keeps them whole.
  options.log = [](const std::string& line) { std::fputs((line + "\n").c_str(), stderr); };
  server_ = std::make_unique<server::BackendServer>(options);
  server_->Start();
}

EmbeddedBackend::~EmbeddedBackend() {
  server_->Stop();
}

std::string EmbeddedBackend::baseUrl() const {
  return server_->baseUrl();
}

}  // namespace pourly
