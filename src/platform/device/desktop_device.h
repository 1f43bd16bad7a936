#pragma once
// The desktop stand-in for the phone services. Build$VERSION reports the host:
//   RELEASE         the OS release (VERSION_ID of os-release, e.g. "12"), else the kernel release
//   INCREMENTAL     the kernel release (uname), e.g. "6.1.0-18-amd64"
//   CODENAME        "REL" (a released build, as on every shipped Android)
//   BASE_OS         "" (not an update of another build)
//   SECURITY_PATCH  ""
//   SDK, SDK_INT    "0", 0 (the desktop has no Android API level)
//   PREVIEW_SDK_INT 0
// The version name is the project version of the build. The advertising identifier is a
// random UUID kept in the data directory, tracking enabled, no error.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"

namespace pourly {

struct DesktopDeviceOptions {
  // Where the advertising identifier is kept; none: a new one for each device object.
  std::optional<std::filesystem::path> dataDir;
  std::vector<std::filesystem::path> osReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};
  std::string versionName = POURLY_VERSION;
};

class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(DesktopDeviceOptions options = {});

  std::shared_ptr<const BuildVersionClass> OpenBuildVersion() override;
  // The media volume of the running engine: 16 levels (0 to 15), 10 until changed; see
  // platform/audio/internal/media_volume.h.
  std::shared_ptr<AudioService> OpenAudioService() override;
  std::string VersionName() override { return options_.versionName; }
  // Answers at once; the identifier is read or made on the first request.
  void RequestAdvertisingIdentifier(AdvertisingIdReply reply) override;

 private:
  DesktopDeviceOptions options_;
  std::optional<std::string> advertisingId_;
  std::shared_ptr<AudioService> audio_;
};

}  // namespace pourly
