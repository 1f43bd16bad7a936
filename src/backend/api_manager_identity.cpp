// API_Manager: the device identity (public IP, advertising identifier, build information,
// version name and user-agent text).
#include <stdexcept>

#include "backend/api_manager.h"
#include "backend/api_manager_support.h"
#include "backend/backend_text.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"

namespace pourly {
namespace {

// The build getters below read through this check, so a call made while versionInfo is still unset
// ends in a std::logic_error instead of a dereference of nothing.
const BuildVersionClass& VersionInfo() {
  if (!API_Manager::versionInfo)
    throw std::logic_error("build information is read before the backend client's start-up ran");
  return *API_Manager::versionInfo;
}

std::string TextField(const char* name) {
  return VersionInfo().GetStaticStringField(name);
}

std::int32_t IntField(const char* name) {
  return VersionInfo().GetStaticIntField(name);
}

}  // namespace

// USER_IP changes only when an answer arrives and can be cut. The empty failure handler leaves the
// earlier value in place.
void API_Manager::LoadAndSaveIP() {
  api_manager::Get(
      api_manager::IpLookupUrl("/ipAddress"),
      [](const std::string& t) {
        Log::Info("ip: " + Log::Excerpt(t));
        // A cut that does not fit ends in the failure handler, which keeps the old value.
        USER_IP = backend_text::CutIpLookupAnswer(t);
      },
      [](const HttpError&) {});
}

void API_Manager::LoadAndSaveAdvertisingID() {
  DeviceLayer::Current().RequestAdvertisingIdentifier([](const AdvertisingIdAnswer& answer) {
    Log::Info("advertisingId " + answer.advertisingId + " " +
              (answer.trackingEnabled ? "True" : "False") + " " + answer.error);
    // Must be stored before UploadAdvID runs, because that method takes no parameter and reads the
    // identifier from ADVERTISING_ID.
    ADVERTISING_ID = answer.advertisingId;
    // Registered whatever the tracking flag and the error say.
    UploadAdvID();
  });
}

// An identifier that was never set is sent as empty text. The answer also carries the public IP,
// so this request writes the same USER_IP as LoadAndSaveIP, and the handler that runs last decides
// its value.
void API_Manager::UploadAdvID() {
  api_manager::Post(
      api_manager::DeviceRegistryUrl("/store-device-id"),
      {{"radio_id", "9999"}, {"device_id", ADVERTISING_ID.value_or("")}},
      [](const std::string& t) {
        Log::Info("ip: " + Log::Excerpt(t));
        USER_IP = backend_text::CutRegistrationAnswer(t);
      },
      [](const HttpError&) {});
}

std::string API_Manager::GetVersionName() {
  return DeviceLayer::Current().device().VersionName();
}

// RELEASE() needs versionInfo to be set. If it is not, the exception leaves before the assignment
// and USER_AGENT keeps its old value.
void API_Manager::FormatUserAgentString() {
  USER_AGENT = backend_text::FormatUserAgentString(GetVersionName(), RELEASE());
}

std::string API_Manager::BASE_OS() {
  return TextField("BASE_OS");
}
std::string API_Manager::CODENAME() {
  return TextField("CODENAME");
}
std::string API_Manager::INCREMENTAL() {
  return TextField("INCREMENTAL");
}
std::int32_t API_Manager::PREVIEW_SDK_INT() {
  return IntField("PREVIEW_SDK_INT");
}
std::string API_Manager::RELEASE() {
  return TextField("RELEASE");
}
// Read as text from its own field, while SDK_INT below reads a separate numeric field.
std::string API_Manager::SDK() {
  return TextField("SDK");
}
std::int32_t API_Manager::SDK_INT() {
  return IntField("SDK_INT");
}
std::string API_Manager::SECURITY_PATCH() {
  return TextField("SECURITY_PATCH");
}

}  // namespace pourly
