#pragma once
// SDL_mixer underneath the game's audio: decoded clips (WAV, OGG, MP3, from a
// file or from bytes in memory) played on mixer channels. Every voice counts
// the bytes the mixer has taken from it, so its position is what was heard,
// stands still while paused, and wraps when looping.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

struct Mix_Chunk;

namespace pourly {

// A decoded clip; frees its samples when the last holder lets go.
class SdlClip {
 public:
  explicit SdlClip(Mix_Chunk* chunk, double seconds) : chunk_(chunk), seconds_(seconds) {}
  ~SdlClip();
  SdlClip(const SdlClip&) = delete;
  SdlClip& operator=(const SdlClip&) = delete;
  Mix_Chunk* chunk() const { return chunk_; }
  double length() const { return seconds_; }
  void SetLength(double seconds) { seconds_ = seconds; }

 private:
  Mix_Chunk* chunk_;
  double seconds_;
};

// A playing (or paused) clip on a channel. An empty voice plays nothing.
struct SdlVoice {
  int channel = -1;
  uint64_t serial = 0;
  explicit operator bool() const { return channel >= 0; }
};

// One at a time: SDL_mixer drives a single device and its channels are global.
class SdlMixer {
 public:
  static constexpr int kChannels = 32;

  // Opens the audio device; throws std::runtime_error with SDL's reason.
  SdlMixer();
  ~SdlMixer();
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  // Decodes a whole file or an in-memory file; throws std::runtime_error with
  // the name and the decoder's reason.
  std::shared_ptr<SdlClip> Load(const std::filesystem::path& file);
  std::shared_ptr<SdlClip> Load(std::span<const uint8_t> bytes, const std::string& name);
  // Cuts the decoded samples, or pads them with silence, to `seconds`: a clip then plays for
  // the length its headers give, as the headless host counts it. Decoders disagree by a frame
  // or so at the ends (an MP3's encoder delay and padding), which would time ads differently.
  void FitLength(SdlClip& clip, double seconds) const;

  // Starts a clip; an empty voice when every channel is busy (logged).
  SdlVoice Play(const std::shared_ptr<SdlClip>& clip, float volume, bool loop);
  void Stop(SdlVoice voice);
  void Pause(SdlVoice voice);
  void Resume(SdlVoice voice);
  void SetVolume(SdlVoice voice, float volume);
  // Scales every channel, on top of each voice's own volume.
  void SetMasterVolume(float volume);
  float masterVolume() const;
  // Sounding now: started, not finished, not stopped or paused.
  bool Playing(SdlVoice voice) const;
  bool Paused(SdlVoice voice) const;
  // Seconds into the clip; 0 for a voice that is over.
  double Position(SdlVoice voice) const;

  int frequency() const { return frequency_; }

 private:
  struct Channel {
    uint64_t serial = 0;  // moves on with every Play on this channel
    std::shared_ptr<SdlClip> clip;
    bool loop = false;
    std::atomic<uint64_t> bytes{0};  // written by the mixer's thread
  };
  static void CountBytes(int channel, void* stream, int len, void* self);
  bool Current(SdlVoice voice) const;

  std::array<Channel, kChannels> channels_;
  uint64_t nextSerial_ = 1;
  int frequency_ = 0;
  int bytesPerSecond_ = 0;
  int bytesPerFrame_ = 0;  // one sample of every channel
};

}  // namespace pourly
