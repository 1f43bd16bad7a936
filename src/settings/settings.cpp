/*
 * Collects the run's overrides from flags and environment variables, checks them and writes them
 * into Settings. The Read functions build structs of optionals, in which an empty one means that
 * nothing was given, and the Apply functions copy just the filled ones, so the defaults stay
 * elsewhere. Reading touches no Settings object, so a bad value throws before anything has been
 * changed. The flag or variable name travels along as the source named in the error message.
 */
#include "settings/settings.h"

#include <cstdlib>

#include "platform/net/url_check.h"

namespace pourly {
namespace {

// A given flag returns before the variable is looked up, so a bad variable behind it raises no
// error. An empty variable counts as unset, and an env that holds no function is skipped.
std::optional<std::string> Pick(const char* flag, const std::string& flagValue,
                                const char* variable, const EnvironmentLookup& env) {
  if (!flagValue.empty()) return CheckBaseUrl(flag, flagValue);
  if (env) {
    if (auto value = env(variable); value && !value->empty()) return CheckBaseUrl(variable, *value);
  }
  return std::nullopt;
}

SettingsError Bad(std::string_view source, const char* why, std::string_view value) {
  return SettingsError(std::string(source) + ": " + why + ", got \"" + std::string(value) + "\"");
}

bool HasBlankOrControl(std::string_view value) {
  for (char c : value) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and would count as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return true;
  }
  return false;
}

std::string CheckPushAppId(std::string_view source, std::string_view value) {
  constexpr size_t kLongest = 128;
  // The length is counted in bytes: 128 pass and 129 are refused. Beyond that no particular form
  // of id is required.
  if (value.empty() || value.size() > kLongest || HasBlankOrControl(value))
    throw Bad(source, "expected an id of 1 to 128 characters without white space", value);
  return std::string(value);
}

// Follows the same precedence as Pick, with the check passed in for values that are not base
// addresses.
std::optional<std::string> PickText(const char* flag, const std::string& flagValue,
                                    const char* variable, const EnvironmentLookup& env,
                                    std::string (*check)(std::string_view, std::string_view)) {
  if (!flagValue.empty()) return check(flag, flagValue);
  if (env) {
    if (auto value = env(variable); value && !value->empty()) return check(variable, *value);
  }
  return std::nullopt;
}

}  // namespace

Settings& Settings::Current() {
  return Engine::current().data<Settings>();
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  // The copy matters because a later change to the environment may overwrite the text that getenv
  // points to.
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

std::string CheckBaseUrl(std::string_view source, std::string_view value) {
  auto fail = [&](const char* why) {
    return SettingsError(std::string(source) + ": " + why + ", got \"" + std::string(value) + "\"");
  };
  std::string_view rest;
  if (value.starts_with("https://")) {
    rest = value.substr(8);
  } else if (value.starts_with("http://")) {
    rest = value.substr(7);
  } else {
    throw fail("expected an http:// or https:// address");
  }
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) throw fail("the address holds white space or control characters");
    if (c == '?' || c == '#') throw fail("a base address takes no query or fragment");
  }
  // Takes the text up to the first slash, or all of it when there is none, so a port is still
  // included. Query and fragment marks were refused above and cannot end the host here.
  const std::string_view host = rest.substr(0, rest.find('/'));
  if (host.find('@') != std::string_view::npos)
    throw fail("a base address carries no user name or password");
  // A leading colon means a port with no host before it, as in ":8080".
  if (host.empty() || host.front() == ':') throw fail("expected a host after the scheme");
  if (std::string why = UrlProblem(value); !why.empty()) throw fail(why.c_str());
  // Request paths are joined directly to the base, so an ending such as "/v1//" is cut to "/v1".
  // The loop stops at the latest at the host, which was checked above to be non-empty.
  std::string url(value);
  while (url.back() == '/') url.pop_back();
  return url;
}

ServiceOverrides ReadServiceOverrides(const std::string& backendFlag,
                                      const std::string& ipLookupFlag,
                                      const std::string& deviceRegistryFlag,
                                      const EnvironmentLookup& env) {
  ServiceOverrides out;
  out.backend = Pick("--backend-url", backendFlag, "POURLY_BACKEND_URL", env);
  out.ipLookup = Pick("--ip-lookup-url", ipLookupFlag, "POURLY_IP_LOOKUP_URL", env);
  out.deviceRegistry =
      Pick("--device-registry-url", deviceRegistryFlag, "POURLY_DEVICE_REGISTRY_URL", env);
  return out;
}

std::string CheckProbeUrl(std::string_view source, std::string_view value) {
  std::string_view rest;
  if (value.starts_with("http://")) {
    rest = value.substr(7);
  } else if (value.starts_with("https://")) {
    rest = value.substr(8);
  } else {
    throw Bad(source, "expected an http:// or https:// address", value);
  }
  if (HasBlankOrControl(value))
    throw Bad(source, "the address holds white space or control characters", value);
  // A probe address may carry a query or fragment, so any of the three marks ends the host:
  // "host?x=1/2" gives "host". An @ further along, as in "host/p@q", is therefore accepted.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.find('@') != std::string_view::npos)
    throw Bad(source, "the probe address carries no user name or password", value);
  if (host.empty() || host.front() == ':')
    throw Bad(source, "expected a host after the scheme", value);
  if (std::string why = UrlProblem(value); !why.empty()) throw Bad(source, why.c_str(), value);
  return std::string(value);
}

RunOverrides ReadRunOverrides(const std::string& probeFlag, const std::string& pushAppIdFlag,
                              bool devFlag, const EnvironmentLookup& env) {
  RunOverrides out;
  out.probeUrl =
      PickText("--probe-url", probeFlag, "POURLY_CONNECTIVITY_PROBE_URL", env, CheckProbeUrl);
  out.pushAppId =
      PickText("--push-app-id", pushAppIdFlag, "POURLY_PUSH_APP_ID", env, CheckPushAppId);
  if (devFlag) {
    out.developerMode = true;
  } else if (auto dev = env ? env("POURLY_DEV") : std::nullopt; dev && !dev->empty()) {
    // An explicit 0 fills the optional with false, while an empty or unset variable leaves it
    // without a value.
    if (*dev != "1" && *dev != "0") throw Bad("POURLY_DEV", "expected 1 or 0", *dev);
    out.developerMode = *dev == "1";
  }
  return out;
}

void ApplyRunOverrides(Settings& settings, const RunOverrides& overrides) {
  if (overrides.probeUrl) settings.CONNECTIVITY_PROBE_URL = *overrides.probeUrl;
  if (overrides.pushAppId) settings.PUSH_APP_ID = *overrides.pushAppId;
  // Tests whether a value is present, not what it is, so an explicit false is written too.
  if (overrides.developerMode) settings.DEVELOPER_MODE = *overrides.developerMode;
}

void ApplyServiceOverrides(Settings& settings, const ServiceOverrides& overrides) {
  if (overrides.backend) settings.BACKEND_BASE_URL = *overrides.backend;
  if (overrides.ipLookup) settings.IP_LOOKUP_BASE_URL = *overrides.ipLookup;
  if (overrides.deviceRegistry) settings.DEVICE_REGISTRY_BASE_URL = *overrides.deviceRegistry;
}

}  // namespace pourly
