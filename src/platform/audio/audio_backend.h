#pragma once
// What plays the sounds. The headless backend keeps a simulated clock; the
// window host installs one that really plays (SDL_mixer). A voice is one
// playback of a clip, named by a number; 0 is no voice.
//
// Rules every backend keeps:
// - Play starts the clip from its beginning and returns a new voice, or 0 when
//   it cannot play (logged);
// - a voice is over once a clip that does not loop has played to its end, or
//   after Stop; an over or unknown voice reads Playing false, Paused false,
//   Position 0, and every call on it does nothing;
// - Pause holds the position; Resume goes on from there;
// - Position is seconds into the clip (a looping voice wraps to 0 at each end).
#include <cstdint>
#include <memory>

namespace pourly {

class AudioClip;

using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;  // 0..1
  // 0..1, scaling every voice, those playing and those to come. A backend that cannot
  // scale its output ignores it.
  virtual void SetMasterVolume(float /*volume*/) {}
  // Sounding now: started, not over, not paused.
  virtual bool Playing(VoiceId voice) const = 0;
  virtual bool Paused(VoiceId voice) const = 0;
  virtual double Position(VoiceId voice) const = 0;
};

}  // namespace pourly
