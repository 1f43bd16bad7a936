/*
 * Joins service paths to the base addresses in the settings and passes requests on to RestClient.
 * The settings are read at each call, so a changed address applies to the next one built. Nothing
 * is put between base and path, so the slash must come from one of them.
 */
#include "backend/api_manager_support.h"

#include "settings/settings.h"

namespace pourly::api_manager {

std::string BackendUrl(std::string_view path) {
  return Settings::Current().BACKEND_BASE_URL + std::string(path);
}

std::string IpLookupUrl(std::string_view path) {
  return Settings::Current().IP_LOOKUP_BASE_URL + std::string(path);
}

std::string DeviceRegistryUrl(std::string_view path) {
  return Settings::Current().DEVICE_REGISTRY_BASE_URL + std::string(path);
}

void Get(std::string url, RestClient::Success onSuccess, RestClient::Failure onFailure) {
  RestClient::Get(std::move(url), std::move(onSuccess), std::move(onFailure));
}

void Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
          RestClient::Success onSuccess, RestClient::Failure onFailure) {
  RestClient::Post(std::move(url), std::move(form), std::move(onSuccess), std::move(onFailure));
}

std::string TraceOf(std::string_view where) {
  // For example "   at API_Manager.LoadGlobalGameData (answer handler)".
  return "   at API_Manager." + std::string(where);
}

}  // namespace pourly::api_manager
