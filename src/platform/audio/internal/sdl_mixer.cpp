/*
 * Plays decoded clips on the mixer's fixed set of channels and tracks how far each has been heard.
 * Load decodes into the device's format, FitLength trims or pads the result, and Play puts it on a
 * free channel and returns a voice made of the channel and a serial. The other voice calls go
 * through Current, so a voice whose channel was reused does nothing. CountBytes runs on the
 * mixer's thread and adds to an atomic counter, which Position turns into seconds.
 */
#include "platform/audio/internal/sdl_mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"

namespace pourly {

namespace {

// Clamps before scaling: 0.5 gives 64 of 128, 1.7 gives 128, and a NaN becomes 0 because fmax
// prefers the real number.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::fmin(std::fmax(volume, 0.0f), 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlClip::~SdlClip() {
  Mix_FreeChunk(chunk_);
}

SdlMixer::SdlMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw std::runtime_error(std::string("no audio device: ") + SDL_GetError());
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // The text is copied before the shutdown calls can replace it. A throwing constructor gets no
    // destructor call, so the subsystem is closed here.
    std::string why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error("cannot open audio: " + why);
  }
  Uint16 format = 0;
  int channels = 0;
  // The device may open with other settings than requested, so all byte arithmetic uses what it
  // reports. At 44100 Hz, stereo, 16-bit, a frame is 4 bytes and a second 176400.
  Mix_QuerySpec(&frequency_, &format, &channels);
  bytesPerFrame_ = channels * (SDL_AUDIO_BITSIZE(format) / 8);
  bytesPerSecond_ = frequency_ * bytesPerFrame_;
  Mix_AllocateChannels(kChannels);
  Mix_MasterVolume(MIX_MAX_VOLUME);  // the mixer's own setting outlives a closed device
}

SdlMixer::~SdlMixer() {
  // Channels stop first, since a playing one still reads samples that dropping the clip may free.
  Mix_HaltChannel(-1);
  for (auto& c : channels_) c.clip.reset();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SdlClip> SdlMixer::Load(const std::filesystem::path& file) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk)
    throw std::runtime_error(file.string() + ": cannot decode the sound: " + Mix_GetError());
  return std::make_shared<SdlClip>(chunk, static_cast<double>(chunk->alen) / bytesPerSecond_);
}

std::shared_ptr<SdlClip> SdlMixer::Load(std::span<const uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) throw std::runtime_error(name + ": no sound data");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes the loader close `rw`, on failure too. The whole sound is decoded here, so `bytes`
  // need not outlive the call.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) throw std::runtime_error(name + ": cannot decode the sound: " + Mix_GetError());
  return std::make_shared<SdlClip>(chunk, static_cast<double>(chunk->alen) / bytesPerSecond_);
}

// Rounds to whole frames so that the channels stay aligned: 1.5 s at 44100 Hz is 66150 frames, or
// 264600 bytes at 4 bytes each.
void SdlMixer::FitLength(SdlClip& clip, double seconds) const {
  Mix_Chunk* chunk = clip.chunk();
  const auto frames = static_cast<Uint32>(std::llround(std::fmax(seconds, 0) * frequency_));
  const Uint32 wanted = frames * static_cast<Uint32>(bytesPerFrame_);
  if (wanted > chunk->alen) {
    // The mixer's format is signed 16-bit, whose silence is zero.
    auto* samples = static_cast<Uint8*>(SDL_calloc(wanted, 1));
    // Without memory for the padding the clip keeps its decoded samples and length.
    if (!samples) return;
    SDL_memcpy(samples, chunk->abuf, chunk->alen);
    if (chunk->allocated) SDL_free(chunk->abuf);
    chunk->abuf = samples;
    chunk->allocated = 1;
  }
  // A cut only lowers the byte count; the buffer keeps its size. The length is then recomputed
  // from the bytes, so Position wraps where the sound does.
  chunk->alen = wanted;
  clip.SetLength(static_cast<double>(wanted) / bytesPerSecond_);
}

void SdlMixer::CountBytes(int channel, void* /*stream*/, int len, void* self) {
  auto* mixer = static_cast<SdlMixer*>(self);
  if (channel >= 0 && channel < kChannels)
    mixer->channels_[channel].bytes.fetch_add(static_cast<uint64_t>(len),
                                              std::memory_order_relaxed);
}

SdlVoice SdlMixer::Play(const std::shared_ptr<SdlClip>& clip, float volume, bool loop) {
  if (!clip) return {};
  int channel = -1;
  for (int i = 0; i < kChannels; ++i)
    if (!Mix_Playing(i) && !Mix_Paused(i)) {
      channel = i;
      break;
    }
  if (channel < 0) {
    Log::Error("no free sound channel; a sound was dropped");
    return {};
  }
  Channel& c = channels_[channel];
  Mix_HaltChannel(channel);  // clears the effects of the last sound on it
  c.bytes.store(0);
  c.clip = clip;
  c.loop = loop;
  c.serial = nextSerial_++;
  Mix_Volume(channel, MixVolume(volume));
  // Registered before playback starts, so the first block mixed is counted too.
  Mix_RegisterEffect(channel, &SdlMixer::CountBytes, nullptr, this);
  if (Mix_PlayChannel(channel, clip->chunk(), loop ? -1 : 0) < 0) {
    Log::Error(std::string("cannot play a sound: ") + Mix_GetError());
    c.clip.reset();
    return {};
  }
  return {channel, c.serial};
}

// If voice {3, 7} ends and channel 3 is reused with serial 9, the old voice no longer matches.
// Stop writes 0, which no started voice carries.
bool SdlMixer::Current(SdlVoice voice) const {
  return voice.channel >= 0 && voice.channel < kChannels &&
         channels_[voice.channel].serial == voice.serial;
}

void SdlMixer::Stop(SdlVoice voice) {
  if (!Current(voice)) return;
  Mix_HaltChannel(voice.channel);
  channels_[voice.channel].clip.reset();
  channels_[voice.channel].serial = 0;
}

void SdlMixer::Pause(SdlVoice voice) {
  if (Current(voice)) Mix_Pause(voice.channel);
}

void SdlMixer::Resume(SdlVoice voice) {
  if (Current(voice)) Mix_Resume(voice.channel);
}

void SdlMixer::SetVolume(SdlVoice voice, float volume) {
  if (Current(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}

void SdlMixer::SetMasterVolume(float volume) {
  Mix_MasterVolume(MixVolume(volume));
}

float SdlMixer::masterVolume() const {
  return static_cast<float>(Mix_MasterVolume(-1)) / MIX_MAX_VOLUME;
}

// Mix_Playing also reports paused channels, hence the second test.
bool SdlMixer::Playing(SdlVoice voice) const {
  return Current(voice) && Mix_Playing(voice.channel) && !Mix_Paused(voice.channel);
}

bool SdlMixer::Paused(SdlVoice voice) const {
  return Current(voice) && Mix_Playing(voice.channel) && Mix_Paused(voice.channel);
}

// With 5 s counted on a 2 s clip, a looping voice is at 1 s and any other is held at 2 s.
double SdlMixer::Position(SdlVoice voice) const {
  if (!Current(voice) || !Mix_Playing(voice.channel)) return 0;
  const Channel& c = channels_[voice.channel];
  double seconds = static_cast<double>(c.bytes.load(std::memory_order_relaxed)) / bytesPerSecond_;
  double length = c.clip ? c.clip->length() : 0;
  if (length <= 0) return 0;
  return c.loop ? std::fmod(seconds, length) : std::fmin(seconds, length);
}

}  // namespace pourly
