#pragma once
// Plays nothing and keeps time: a voice's position is the real time
// (Clock::realTime) that passed while it was playing, so ad flows run and can be
// tested without a sound card. A clip of length 0 is over at once.
#include <map>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/time.h"

namespace pourly {

class HeadlessAudioBackend : public AudioBackend {
 public:
  explicit HeadlessAudioBackend(const Clock& clock) : clock_(clock) {}

  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override { masterVolume_ = volume; }
  bool Playing(VoiceId voice) const override;
  bool Paused(VoiceId voice) const override;
  double Position(VoiceId voice) const override;

  float volume(VoiceId voice) const;
  float masterVolume() const { return masterVolume_; }
  size_t voiceCount() const { return voices_.size(); }  // not yet known to be over

 private:
  struct Voice {
    double length = 0;
    bool loop = false;
    float volume = 1;
    double played = 0;    // seconds played before the current run
    double runStart = 0;  // real time the current run began
    bool paused = false;
  };
  // Seconds played so far, unwrapped; nullopt-like -1 when the voice is over.
  double Played(const Voice& v) const;
  const Voice* Find(VoiceId voice) const;

  const Clock& clock_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  float masterVolume_ = 1;
};

}  // namespace pourly
