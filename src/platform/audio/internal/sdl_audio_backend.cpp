#include "platform/audio/internal/sdl_audio_backend.h"

#include <span>
#include <stdexcept>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace pourly {

SdlAudioBackend::SdlAudioBackend() : mixer_(std::make_unique<SdlMixer>()) {}

// A clip plays for the length its headers give (AudioClip::length), on every host: one clock
// for the ad timer, whether a window or the headless host runs it. A clip whose headers give
// no length is silent here as it is there (its error was logged when it was read).
std::shared_ptr<SdlClip> SdlAudioBackend::Decoded(const AudioClip& clip) {
  auto& slot = clip.backendData();
  if (slot) return std::static_pointer_cast<SdlClip>(slot);
  const std::string& bytes = clip.bytes();
  if (clip.length() <= 0) return nullptr;
  try {
    auto decoded = mixer_->Load(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), clip.name());
    mixer_->FitLength(*decoded, clip.length());
    slot = decoded;
    return decoded;
  } catch (const std::runtime_error& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

VoiceId SdlAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  if (!clip) return 0;
  auto decoded = Decoded(*clip);
  if (!decoded) return 0;
  SdlVoice v = mixer_->Play(decoded, volume, loop);
  if (!v) return 0;
  // Forget voices that are over, so the table stays small on long runs.
  for (auto it = voices_.begin(); it != voices_.end();)
    it = mixer_->Playing(it->second) || mixer_->Paused(it->second) ? std::next(it)
                                                                   : voices_.erase(it);
  VoiceId id = next_++;
  voices_[id] = v;
  return id;
}

SdlVoice SdlAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? SdlVoice{} : it->second;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  mixer_->Stop(Find(voice));
  voices_.erase(voice);
}
void SdlAudioBackend::Pause(VoiceId voice) {
  mixer_->Pause(Find(voice));
}
void SdlAudioBackend::Resume(VoiceId voice) {
  mixer_->Resume(Find(voice));
}
void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  mixer_->SetVolume(Find(voice), volume);
}
void SdlAudioBackend::SetMasterVolume(float volume) {
  mixer_->SetMasterVolume(volume);
}
bool SdlAudioBackend::Playing(VoiceId voice) const {
  return mixer_->Playing(Find(voice));
}
bool SdlAudioBackend::Paused(VoiceId voice) const {
  return mixer_->Paused(Find(voice));
}
double SdlAudioBackend::Position(VoiceId voice) const {
  return mixer_->Position(Find(voice));
}

bool InstallSdlAudio(Engine& engine) {
  try {
    engine.data<AudioSystem>().SetBackend(std::make_shared<SdlAudioBackend>());
    return true;
  } catch (const std::runtime_error& e) {
    Log::Info(std::string("no sound: ") + e.what());
    return false;
  }
}

}  // namespace pourly
