#include "app/embedded_backend.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "server/backend_server.h"

namespace pourly {
namespace {

// A damaged database would stop the backend at every start and leave the game on addresses
// that do not answer; like the progress store, it is set aside and the backend starts empty.
void SetAsideIfDamaged(const std::filesystem::path& file) {
  const auto damage = DamageOf(file);
  if (!damage) return;
  const std::string head = "backend: \"" + file.string() + "\" is damaged (" + *damage + ")";
  try {
    const auto aside = SetAside(file);
    Log::Error(head + "; moved it to \"" + aside.string() + "\" and started empty");
  } catch (const std::filesystem::filesystem_error& e) {
    Log::Error(head + " and could not be moved aside (" + e.code().message() + ")");
  }
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& databaseFile) {
  SetAsideIfDamaged(databaseFile);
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
