/*
 * Simulates playback by arithmetic on Clock::realTime. A voice's progress is the sum of its
 * finished runs plus the time since the current run began, and Played decides from that whether it
 * is over. Find hides voices that are over, so the queries treat them like unknown ones. They stay
 * in the map until Stop or the next Play removes them.
 */
#include "platform/audio/internal/headless_audio_backend.h"

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace pourly {

// A voice started at 10, paused at 12 and resumed at 20 has played 2 + 1 = 3 seconds at time 21. A
// looping voice with a positive length is never over.
double HeadlessAudioBackend::Played(const Voice& v) const {
  double played = v.played + (v.paused ? 0 : clock_.realTime - v.runStart);
  if (v.length <= 0) return -1;
  if (!v.loop && played >= v.length) return -1;
  return played;
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || Played(it->second) < 0) return nullptr;
  return &it->second;
}

VoiceId HeadlessAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume,
                                   bool loop) {
  if (!clip) return 0;
  std::erase_if(voices_, [&](const auto& entry) { return Played(entry.second) < 0; });
  Voice v;
  v.length = clip->length();
  v.loop = loop;
  v.volume = volume;
  v.runStart = clock_.realTime;
  VoiceId id = next_++;
  voices_[id] = v;
  return id;
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
  voices_.erase(voice);
}

void HeadlessAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  // Pausing twice would add the same run again, so a paused voice is left alone.
  if (it == voices_.end() || it->second.paused || Played(it->second) < 0) return;
  it->second.played += clock_.realTime - it->second.runStart;
  it->second.paused = true;
}

void HeadlessAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  // Resuming a running voice would reset runStart and lose the time of its current run.
  if (it == voices_.end() || !it->second.paused) return;
  it->second.paused = false;
  it->second.runStart = clock_.realTime;
}

void HeadlessAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.volume = volume;
}

bool HeadlessAudioBackend::Playing(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused;
}

bool HeadlessAudioBackend::Paused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->paused;
}

double HeadlessAudioBackend::Position(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v) return 0;
  double played = Played(*v);
  // Progress is kept unwrapped: 7 seconds into a 3-second loop is position 1. Find has already
  // ruled out a length of 0.
  return v->loop ? std::fmod(played, v->length) : played;
}

float HeadlessAudioBackend::volume(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0;
}

}  // namespace pourly
