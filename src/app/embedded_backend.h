#pragma once
// The reference backend started inside the game's process on 127.0.0.1, so that every
// online flow works on one machine when no backend address is configured.
#include <filesystem>
#include <memory>
#include <string>

namespace pourly {

namespace server {
class BackendServer;
}

// The reference backend on a free loopback port, serving until destroyed.
class EmbeddedBackend {
 public:
  // Throws std::runtime_error when the database or the address cannot be used.
  explicit EmbeddedBackend(const std::filesystem::path& databaseFile);
  ~EmbeddedBackend();
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

 private:
  std::unique_ptr<server::BackendServer> server_;
};

}  // namespace pourly
