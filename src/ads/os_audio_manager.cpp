/*
 * Reads and sets the device's media volume through an audio service that is opened on first use
 * and then shared by later calls.
 */
#include "ads/os_audio_manager.h"

#include <stdexcept>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"

namespace pourly {

AudioService& OSAudioManager::deviceAudio() {
  // Only success is kept, so after a failure the next call tries to open the service again.
  if (!audioManager) {
    std::shared_ptr<AudioService> service = DeviceLayer::Current().device().OpenAudioService();
    if (service) {
      STREAMMUSIC = service->StreamMusic();
      audioManager = std::move(service);
      Log::Info("[AndroidNativeVolumeService] Android Audio Manager successfully set up");
    } else {
      Log::Info("[AndroidNativeVolumeService] Could not read Audio Manager");
    }
  }
  if (!audioManager) throw std::runtime_error("the platform has no audio service");
  return *audioManager;
}

int OSAudioManager::GetDeviceMaxVolume() {
  return deviceAudio().GetStreamMaxVolume(STREAMMUSIC);
}

float OSAudioManager::GetSystemVolume() {
  int current = deviceAudio().GetStreamVolume(STREAMMUSIC);
  // Converted before dividing, as integers would give 0 for 5 of 15 instead of about 0.33.
  return static_cast<float>(current) / static_cast<float>(GetDeviceMaxVolume());
}

void OSAudioManager::SetSystemVolume(float volumeValue) {
  float max = static_cast<float>(GetDeviceMaxVolume());
  // The cast drops the fraction: 0.5 of a maximum of 15 sets 7.
  deviceAudio().SetStreamVolume(STREAMMUSIC, static_cast<int>(max * volumeValue), FLAGSHOWUI);
}

namespace {
[[maybe_unused]] const bool kClassWide = ClassWideState::Register(&OSAudioManager::ResetForNewRun);
}  // namespace

// Dropping the service makes the next call open it afresh and read STREAMMUSIC again.
void OSAudioManager::ResetForNewRun() {
  audioManager.reset();
  STREAMMUSIC = 0;
}

}  // namespace pourly
