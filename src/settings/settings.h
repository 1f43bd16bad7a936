#pragma once
// The base addresses of the three HTTP services the game talks to. Each is a compiled HTTPS
// default, overridden by an environment variable, which a command-line flag overrides in turn:
//   BACKEND_BASE_URL          --backend-url          POURLY_BACKEND_URL
//   IP_LOOKUP_BASE_URL        --ip-lookup-url        POURLY_IP_LOOKUP_URL
//   DEVICE_REGISTRY_BASE_URL  --device-registry-url  POURLY_DEVICE_REGISTRY_URL
// A base address is a scheme and a host (and port), with no trailing slash; a request URL is
// the base followed directly by the path.
// The run's other settings, flag over variable over default likewise:
//   CONNECTIVITY_PROBE_URL    --probe-url            POURLY_CONNECTIVITY_PROBE_URL
//   PUSH_APP_ID               --push-app-id          POURLY_PUSH_APP_ID
//   DEVELOPER_MODE            --dev                  POURLY_DEV=1
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace pourly {

// A setting that is not a usable address; the message names where it came from.
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  static constexpr const char* kDefaultBackendUrl = "https://api.pourly.game";
  static constexpr const char* kDefaultIpLookupUrl = "https://ip.pourly.game";
  static constexpr const char* kDefaultDeviceRegistryUrl = "https://devices.pourly.game";

  std::string BACKEND_BASE_URL = kDefaultBackendUrl;
  std::string IP_LOOKUP_BASE_URL = kDefaultIpLookupUrl;
  std::string DEVICE_REGISTRY_BASE_URL = kDefaultDeviceRegistryUrl;

  // A public page that answers over plain HTTP; the embedded backend serves its own.
  static constexpr const char* kDefaultProbeUrl =
      "http://connectivitycheck.gstatic.com/generate_204";
  // Stands in until the game has an id of its own at the push service.
  static constexpr const char* kDefaultPushAppId = "00000000-0000-0000-0000-000000000000";

  // The full address of the connectivity probe, path included.
  std::string CONNECTIVITY_PROBE_URL = kDefaultProbeUrl;
  std::string PUSH_APP_ID = kDefaultPushAppId;
  // Shows the developer tools (the on-screen log) that a player never meets otherwise.
  bool DEVELOPER_MODE = false;

  // The running engine's settings (the compiled defaults until the host sets them).
  static Settings& Current();
};

// The service addresses that a flag or the environment configures; unset ones keep their
// default (or are served by the embedded backend, see embedded_backend.h).
struct ServiceOverrides {
  std::optional<std::string> backend;
  std::optional<std::string> ipLookup;
  std::optional<std::string> deviceRegistry;
};

// Reads an environment variable; none when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

// Flags (empty: not given) win over the environment. Every value is checked; a bad one throws
// SettingsError naming the flag or variable and the value.
ServiceOverrides ReadServiceOverrides(const std::string& backendFlag,
                                      const std::string& ipLookupFlag,
                                      const std::string& deviceRegistryFlag,
                                      const EnvironmentLookup& env = ProcessEnvironment);

void ApplyServiceOverrides(Settings& settings, const ServiceOverrides& overrides);

// The other settings a flag or the environment configures; unset ones keep their default.
struct RunOverrides {
  std::optional<std::string> probeUrl;
  std::optional<std::string> pushAppId;
  std::optional<bool> developerMode;
};

// As ReadServiceOverrides; `devFlag` set turns developer mode on whatever POURLY_DEV says.
RunOverrides ReadRunOverrides(const std::string& probeFlag, const std::string& pushAppIdFlag,
                              bool devFlag, const EnvironmentLookup& env = ProcessEnvironment);

void ApplyRunOverrides(Settings& settings, const RunOverrides& overrides);

// An http:// or https:// address with a host, path and query as given. Throws SettingsError.
std::string CheckProbeUrl(std::string_view source, std::string_view value);

// An http:// or https:// address with a host and no white space, query or fragment, without
// its trailing slashes. Throws SettingsError("<source>: ...").
std::string CheckBaseUrl(std::string_view source, std::string_view value);

}  // namespace pourly
