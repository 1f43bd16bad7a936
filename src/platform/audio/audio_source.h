#pragma once
// Plays one clip at a time: `clip` names a file of assets/sounds, or SetClip
// hands over a clip (a downloaded ad). With playOnAwake it plays from the start
// whenever it becomes enabled and active; disabling or deactivating it stops it.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/component.h"

namespace pourly {

class AudioClip;
template <class T>
class Describer;

class AudioSource : public Component {
 public:
  static void Describe(Describer<AudioSource>& d);

  AudioSource() = default;
  // A copy plays nothing yet; it keeps the settings and the clip.
  AudioSource(const AudioSource& other);

  std::string clip;  // file name in assets/sounds
  float volume = 1;  // 0..1, followed while playing
  bool loop = false;
  bool playOnAwake = true;
  // The player's switch this source answers to (AudioSystem::SetChannelMuted):
  // "sound" for effects, "music" for music; any other name no switch silences.
  std::string channel = "sound";

  // The clip that plays: the one handed over, else the file named by `clip`;
  // nullptr when neither.
  std::shared_ptr<AudioClip> audioClip();
  void SetClip(std::shared_ptr<AudioClip> clip);

  // From the beginning; a paused source resumes where it stopped instead.
  void Play();
  void Stop();
  void Pause();  // only while playing
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip; 0 when nothing plays.
  float time() const;
  // The clip's length in seconds; 0 without a clip.
  float clipLength();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool VoiceCurrent() const;

  std::shared_ptr<AudioClip> given_;     // handed over by SetClip
  std::shared_ptr<AudioClip> resolved_;  // loaded for `clip`
  std::string resolvedName_;
  VoiceId voice_ = 0;
  uint64_t backendSerial_ = 0;
  float sentVolume_ = -1;
  // The volume handed to the backend: `volume` unless the channel is muted.
  float heardVolume() const;
};

}  // namespace pourly
