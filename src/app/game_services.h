#pragma once
// The game's services for one run: the settings, the device layer, the HTTP pump and, when
// no backend address is configured, the reference backend started inside the process.
#include <memory>

#include "app/app_flags.h"
#include "app/embedded_backend.h"
#include "platform/core/engine.h"
#include "platform/host/game_hooks.h"
#include "platform/net/http_client.h"
#include "settings/settings.h"

namespace pourly {

// What a run of the game keeps besides the engine: the HTTP client of the run (current while
// this lives) and the embedded backend, if one was started. Destroying it cancels the
// requests still in flight and closes their connections, then stops the embedded backend.
class GameServices : public RunServices {
 public:
  GameServices();
  ~GameServices() override;
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  HttpClient& http() { return *http_; }
  // Empty when no embedded backend runs.
  const EmbeddedBackend* embeddedBackend() const { return embedded_.get(); }
  void SetEmbeddedBackend(std::unique_ptr<EmbeddedBackend> backend) {
    embedded_ = std::move(backend);
  }

 private:
  std::unique_ptr<EmbeddedBackend> embedded_;
  std::unique_ptr<HttpClient> http_;  // goes first: its connections hold the server's workers
};

// Sets up `engine` for a run of the game: its Settings from the flags in `options`, then the
// environment, then the compiled defaults; its device layer with the data directory; its HTTP
// pump and the run's HTTP client. Without a configured backend address the embedded backend
// is started (database "backend.db" in the data directory) and every service without an
// address of its own points at it; when it cannot start, that is logged and the services keep
// their addresses. Throws SettingsError for a bad flag or variable.
std::unique_ptr<GameServices> StartServicesForGame(
    const AppOptions& options, Engine& engine, const EnvironmentLookup& env = ProcessEnvironment);

}  // namespace pourly
