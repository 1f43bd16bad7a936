#pragma once
// The device's media volume, read by the audio ad player once a frame while an ad plays.
// A plain class with class-wide state: the platform's audio service is looked up on first
// use and kept for the rest of the run.
#include <memory>

#include "platform/device/device.h"

namespace pourly {

class OSAudioManager {
 public:
  // The media volume as a fraction of its maximum: 0 at silence, 1 at full volume. Throws
  // std::runtime_error when the platform has no audio service.
  static float GetSystemVolume();
  // Sets the media volume to `volumeValue` of the maximum, showing the system's volume panel.
  void SetSystemVolume(float volumeValue);

  // Forgets the kept audio service, as a new run of the application would. Registered with
  // ClassWideState: ClassWideState::ResetAll runs it with the others.
  static void ResetForNewRun();

 private:
  static AudioService& deviceAudio();
  static int GetDeviceMaxVolume();

  static inline int STREAMMUSIC = 0;
  static inline int FLAGSHOWUI = 1;
  static inline std::shared_ptr<AudioService> audioManager;
};

}  // namespace pourly
