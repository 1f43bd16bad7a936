/*
 * Turns a component's settings into at most one backend voice: Play starts or resumes it, Update
 * passes volume changes on to it, and disabling or destroying the component stops it. The voice
 * number is kept together with the serial of the backend that gave it. Calls on that voice first
 * check VoiceCurrent, because after a backend swap the same number could name an unrelated voice.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace pourly {
namespace {

// NaN needs its own case because std::clamp would hand it back unchanged; it becomes silence.
float Volume(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Without a running engine or audio there is nothing to stop.
AudioSystem* Existing() {
  return Engine::exists() ? Engine::current().findData<AudioSystem>() : nullptr;
}

}  // namespace

void AudioSource::Describe(Describer<AudioSource>& d) {
  d.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("channel", &AudioSource::channel)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause);
}

// The voice, its serial and the sent volume keep their defaults, so stopping or pausing the copy
// cannot touch the original's playback.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      channel(other.channel),
      given_(other.given_),
      resolved_(other.resolved_),
      resolvedName_(other.resolvedName_) {}

// A clip handed over counts only while the `clip` field still holds its name; writing another name
// there switches to the file of that name. The lookup is remembered by name even when it gave
// nullptr, so a refused name is looked up and logged once, not on each call.
std::shared_ptr<AudioClip> AudioSource::audioClip() {
  if (given_ && clip == given_->name()) return given_;
  if (clip.empty()) return nullptr;
  if (resolvedName_ != clip) {
    resolved_ = AudioSystem::Get().Clip(clip);
    resolvedName_ = clip;
  }
  return resolved_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  Stop();  // a new clip does not go on with the old one's playback
  given_ = std::move(c);
  clip = given_ ? given_->name() : std::string{};
}

bool AudioSource::VoiceCurrent() const {
  AudioSystem* sys = Existing();
  return voice_ != 0 && sys && sys->backendSerial() == backendSerial_;
}

void AudioSource::Play() {
  AudioSystem& sys = AudioSystem::Get();
  // Only a paused voice resumes. One that is sounding or over falls through to Stop and starts
  // again from the beginning.
  if (VoiceCurrent() && sys.backend().Paused(voice_)) {
    sys.backend().Resume(voice_);
    return;
  }
  Stop();
  std::shared_ptr<AudioClip> c = audioClip();
  if (!c) {
    Log::Error("AudioSource on " + gameObject().path() + ": no clip to play");
    return;
  }
  // The unclamped volume is remembered and the clamped one sent; Update compares against the
  // unclamped value.
  sentVolume_ = heardVolume();
  voice_ = sys.backend().Play(c, Volume(sentVolume_), loop);
  backendSerial_ = sys.backendSerial();
}

void AudioSource::Stop() {
  if (VoiceCurrent()) Existing()->backend().Stop(voice_);
  // Cleared even when the voice was stale and no backend call was made.
  voice_ = 0;
}

void AudioSource::Pause() {
  if (VoiceCurrent()) Existing()->backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (VoiceCurrent()) Existing()->backend().Resume(voice_);
}

bool AudioSource::isPlaying() const {
  return VoiceCurrent() && Existing()->backend().Playing(voice_);
}

bool AudioSource::isPaused() const {
  return VoiceCurrent() && Existing()->backend().Paused(voice_);
}

float AudioSource::time() const {
  return VoiceCurrent() ? static_cast<float>(Existing()->backend().Position(voice_)) : 0.0f;
}

float AudioSource::clipLength() {
  std::shared_ptr<AudioClip> c = audioClip();
  return c ? static_cast<float>(c->length()) : 0.0f;
}

// Playing on enable is what "play when activated" means: a source without a
// clip stays silent then, without a complaint.
void AudioSource::OnEnable() {
  if (playOnAwake && audioClip()) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

// Muting sends volume 0 instead of stopping the voice, so the position keeps moving and unmuting
// is heard in the right place.
float AudioSource::heardVolume() const {
  const AudioSystem* sys = Existing();
  return sys && sys->channelMuted(channel) ? 0.0f : volume;
}

void AudioSource::Update() {
  const float heard = heardVolume();
  // Both sides are unclamped: a volume of 2 is sent as 1 but remembered as 2, so it is not sent
  // again every frame.
  if (heard != sentVolume_ && VoiceCurrent()) {
    Existing()->backend().SetVolume(voice_, Volume(heard));
    sentVolume_ = heard;
  }
}

}  // namespace pourly
