/*
 * Holds one engine's backend, master volume, muted channels and clip cache. The constructor
 * installs a headless backend on the engine's clock and SetBackend ignores null, so backend_ can
 * be dereferenced without a check. Sources that name the same file share one AudioClip.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/internal/headless_audio_backend.h"
#include "platform/core/log.h"

namespace pourly {

AudioSystem::AudioSystem()
    : engine_(Engine::current()),
      backend_(std::make_shared<HeadlessAudioBackend>(engine_.clock())) {}

AudioSystem& AudioSystem::Get() {
  return Engine::current().data<AudioSystem>();
}

void AudioSystem::SetBackend(std::shared_ptr<AudioBackend> backend) {
  if (!backend) return;
  backend_ = std::move(backend);
  backend_->SetMasterVolume(masterVolume_);
  // After the first swap the serial goes from 1 to 2, so a source that stored 1 sees its voice as
  // stale.
  ++serial_;
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::SetChannelMuted(const std::string& channel, bool muted) {
  if (muted)
    muted_.insert(channel);
  else
    muted_.erase(channel);
}

std::shared_ptr<AudioClip> AudioSystem::Clip(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  if (auto it = clips_.find(fileName); it != clips_.end()) return it->second;
  // The name picks a file under assets/sounds and nothing outside it.
  if (fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
      fileName.find("..") != std::string::npos) {
    Log::Error("audio clip \"" + fileName +
               "\": a clip is a file name in assets/sounds, without folders");
    return nullptr;
  }
  auto clip = AudioClip::FromFile(engine_.assets() / "sounds" / fileName);
  // Nothing has been read yet, so a missing file is cached like any other; refused names return
  // earlier and are not.
  clips_[fileName] = clip;
  return clip;
}

}  // namespace pourly
