/*
 * Puts together one run of the game: addresses and run settings are read from flags and
 * environment, gaps are filled by a backend started in the process, and the result goes into the
 * engine's Settings. The returned object owns the HTTP client and that backend, so the caller
 * keeps it for as long as the run lasts.
 */
#include "app/game_services.h"

#include <exception>

#include "app/game_hooks.h"
#include "platform/core/log.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device_layer.h"
#include "platform/store/key_value_store.h"

namespace pourly {

GameServices::GameServices() : http_(std::make_unique<HttpClient>()) {
  HttpClient::SetCurrent(http_.get());
}

GameServices::~GameServices() {
  // Another GameServices may have made its own client current since; that one must stay in place.
  if (&HttpClient::Current() == http_.get()) HttpClient::SetCurrent(nullptr);
  http_.reset();
  embedded_.reset();
}

std::unique_ptr<GameServices> StartServicesForGame(const AppOptions& options, Engine& engine,
                                                   const EnvironmentLookup& env) {
  ServiceOverrides overrides =
      ReadServiceOverrides(options.backendUrl, options.ipLookupUrl, options.deviceRegistryUrl, env);
  RunOverrides runOverrides =
      ReadRunOverrides(options.probeUrl, options.pushAppId, options.dev, env);
  const auto dataDir = options.dataDir ? *options.dataDir : DefaultDataDir(kProgramName);
  auto services = std::make_unique<GameServices>();
  if (options.httpTimeoutMs) services->http().SetTimeLimitCap(*options.httpTimeoutMs);
  engine.system<DeviceLayer>().SetDevice(
      std::make_unique<DesktopDevice>(DesktopDeviceOptions{.dataDir = dataDir}));

  if (!overrides.backend) {
    const auto database = dataDir / "backend.db";
    try {
      std::error_code ignored;
      std::filesystem::create_directories(dataDir, ignored);
      auto embedded = std::make_unique<EmbeddedBackend>(database);
      const std::string url = embedded->baseUrl();
      // The port is chosen when the server starts, so the address can only be asked of the running
      // server. Addresses the user configured are kept; just the empty ones are filled.
      overrides.backend = url;
      if (!overrides.ipLookup) overrides.ipLookup = url;
      if (!overrides.deviceRegistry) overrides.deviceRegistry = url;
      // A machine without internet still plays without the offline overlay.
      if (!runOverrides.probeUrl) runOverrides.probeUrl = url + "/generate_204";
      Log::Info("backend: embedded server at " + url + " (database " + database.string() + ")");
      services->SetEmbeddedBackend(std::move(embedded));
    } catch (const std::exception& e) {
      Log::Error("backend: the embedded server did not start (database " + database.string() +
                 "): " + e.what() + "; the services keep their default addresses");
    }
  }
  // Applied last, since the block above may still have filled in addresses.
  ApplyServiceOverrides(engine.data<Settings>(), overrides);
  ApplyRunOverrides(engine.data<Settings>(), runOverrides);
  return services;
}

}  // namespace pourly
