#pragma once
// The backend that really plays: SDL_mixer through SdlMixer. A clip is decoded
// on its first play and the decoded samples stay with the clip.
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/internal/sdl_mixer.h"

namespace pourly {

class Engine;

class SdlAudioBackend : public AudioBackend {
 public:
  // Throws std::runtime_error when no audio device opens.
  SdlAudioBackend();

  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override;
  bool Playing(VoiceId voice) const override;
  bool Paused(VoiceId voice) const override;
  double Position(VoiceId voice) const override;

 private:
  std::shared_ptr<SdlClip> Decoded(const AudioClip& clip);
  SdlVoice Find(VoiceId voice) const;

  // Declared first so that it closes last, after the voices are forgotten.
  std::unique_ptr<SdlMixer> mixer_;
  std::map<VoiceId, SdlVoice> voices_;
  VoiceId next_ = 1;
};

// Makes the engine's sounds play through SDL_mixer. Without an audio device it
// logs one line ("no sound: ...") and the engine keeps its silent backend.
bool InstallSdlAudio(Engine& engine);

}  // namespace pourly
