#pragma once
// Audio of one engine: the backend that plays (headless until the window host
// installs another) and the clips of assets/sounds, loaded by file name on
// first use and then shared. Made on first use by any AudioSource.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace pourly {

class AudioSystem {
 public:
  AudioSystem();              // on the running engine's clock
  static AudioSystem& Get();  // of the running engine

  AudioBackend& backend() { return *backend_; }
  // Install before anything plays: voices of the old backend read as over.
  void SetBackend(std::shared_ptr<AudioBackend> backend);
  // Changes with every SetBackend, so sources can tell their voices are stale.
  uint64_t backendSerial() const { return serial_; }

  // 0..1, over every sound (the media volume); a backend installed later gets it too.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  // A muted channel plays silently: its sources keep running and are heard again
  // where they are once it is unmuted (see AudioSource::channel).
  void SetChannelMuted(const std::string& channel, bool muted);
  bool channelMuted(const std::string& channel) const { return muted_.contains(channel); }

  // assets/sounds/<fileName> ("win.ogg"); a missing file gives a clip of length
  // 0 (logged when it is first used). Names with ".." or "/" are refused.
  std::shared_ptr<AudioClip> Clip(const std::string& fileName);

 private:
  Engine& engine_;
  std::shared_ptr<AudioBackend> backend_;
  uint64_t serial_ = 1;
  float masterVolume_ = 1;
  std::set<std::string, std::less<>> muted_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace pourly
