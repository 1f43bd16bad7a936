#pragma once
// The phone services the game asks the platform for: Android's build information, the
// application's version name and the advertising identifier. The desktop build answers them
// from the host and the build (desktop_device.h); an Android build answers them through the
// Java bridge behind the same interface.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pourly {

// The class android.os.Build$VERSION as the platform exposes it: its static fields, read by
// name. Every read asks the platform again; nothing is cached.
class BuildVersionClass {
 public:
  virtual ~BuildVersionClass() = default;
  // BASE_OS, CODENAME, INCREMENTAL, RELEASE, SDK, SECURITY_PATCH. Throws std::invalid_argument
  // for a field that is not a text field of the class.
  virtual std::string GetStaticStringField(std::string_view name) const = 0;
  // PREVIEW_SDK_INT, SDK_INT. Throws std::invalid_argument likewise.
  virtual int GetStaticIntField(std::string_view name) const = 0;
};

// The media-volume side of android.media.AudioManager: levels of one audio stream, 0 to the
// stream's maximum. An Android build answers through the Java bridge; the desktop keeps
// its own media volume (desktop_device.h).
class AudioService {
 public:
  virtual ~AudioService() = default;
  // AudioManager.STREAM_MUSIC: the stream of media playback.
  virtual int StreamMusic() const = 0;
  virtual int GetStreamVolume(int stream) const = 0;
  virtual int GetStreamMaxVolume(int stream) const = 0;
  // `flags` 1 asks the platform to show its volume panel.
  virtual void SetStreamVolume(int stream, int index, int flags) = 0;
};

// The answer to the advertising-identifier request.
struct AdvertisingIdAnswer {
  std::string advertisingId;  // may be empty
  bool trackingEnabled = false;
  std::string error;  // empty when there was none
};

class Device {
 public:
  using AdvertisingIdReply = std::function<void(const AdvertisingIdAnswer&)>;

  virtual ~Device() = default;
  // A handle of android.os.Build$VERSION.
  virtual std::shared_ptr<const BuildVersionClass> OpenBuildVersion() = 0;
  // The audio service of the application's context, or none when it cannot be obtained.
  virtual std::shared_ptr<AudioService> OpenAudioService() = 0;
  // The package's version name ("1.0.3").
  virtual std::string VersionName() = 0;
  // Asks for the advertising identifier. `reply` runs once, on the main thread (a platform
  // that answers on another thread hands the answer over first); it may run before this
  // returns. DeviceLayer delays it to the frame loop.
  virtual void RequestAdvertisingIdentifier(AdvertisingIdReply reply) = 0;
};

}  // namespace pourly
