#include "platform/device/desktop_device.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/internal/media_volume.h"
#include "platform/device/internal/advertising_id_file.h"
#include "platform/device/internal/os_release.h"
#include "platform/device/random_uuid.h"

namespace pourly {
namespace {

class DesktopBuildVersion : public BuildVersionClass {
 public:
  explicit DesktopBuildVersion(std::vector<std::filesystem::path> osReleaseFiles)
      : osReleaseFiles_(std::move(osReleaseFiles)) {}

  std::string GetStaticStringField(std::string_view name) const override {
    if (name == "RELEASE") return HostOsRelease(osReleaseFiles_);
    if (name == "INCREMENTAL") return KernelRelease();
    if (name == "CODENAME") return "REL";
    if (name == "SDK") return "0";
    if (name == "BASE_OS" || name == "SECURITY_PATCH") return "";
    throw std::invalid_argument("android.os.Build$VERSION has no text field " + std::string(name));
  }

  int GetStaticIntField(std::string_view name) const override {
    if (name == "SDK_INT" || name == "PREVIEW_SDK_INT") return 0;
    throw std::invalid_argument("android.os.Build$VERSION has no int field " + std::string(name));
  }

 private:
  std::vector<std::filesystem::path> osReleaseFiles_;
};

// The media volume of the running engine (media_volume.h): in the store, applied to every
// sound, shown as the volume bar when set with the show flag. Without an engine (a device on
// its own) the level lasts as long as the service.
class DesktopAudioService : public AudioService {
 public:
  static constexpr int kMusic = 3;  // the stream number Android gives media playback
  static constexpr int kShowUi = 1;

  int StreamMusic() const override { return kMusic; }
  int GetStreamVolume(int) const override {
    return Engine::exists() ? MediaVolume::Get().level() : level_;
  }
  int GetStreamMaxVolume(int) const override { return MediaVolume::kMaxLevel; }
  void SetStreamVolume(int, int index, int flags) override {
    if (Engine::exists()) {
      MediaVolume::Get().SetLevel(index, (flags & kShowUi) != 0);
    } else {
      level_ = std::clamp(index, 0, MediaVolume::kMaxLevel);
    }
  }

 private:
  int level_ = MediaVolume::kDefaultLevel;
};

}  // namespace

std::shared_ptr<AudioService> DesktopDevice::OpenAudioService() {
  if (!audio_) audio_ = std::make_shared<DesktopAudioService>();
  return audio_;
}

DesktopDevice::DesktopDevice(DesktopDeviceOptions options) : options_(std::move(options)) {}

std::shared_ptr<const BuildVersionClass> DesktopDevice::OpenBuildVersion() {
  return std::make_shared<DesktopBuildVersion>(options_.osReleaseFiles);
}

void DesktopDevice::RequestAdvertisingIdentifier(AdvertisingIdReply reply) {
  if (!advertisingId_) {
    advertisingId_ =
        options_.dataDir ? LoadOrCreateAdvertisingId(*options_.dataDir) : NewRandomUuid();
  }
  if (reply) reply(AdvertisingIdAnswer{*advertisingId_, true, ""});
}

}  // namespace pourly
