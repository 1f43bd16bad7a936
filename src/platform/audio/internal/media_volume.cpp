/*
 * Keeps the volume level and turns it into the audio system's master volume. Each change goes
 * through Apply, which clamps it; SetLevel also stores the result, while UseForRun does not.
 * BeforeUpdate turns the frame's volume keys into a SetLevel call.
 */
#include "platform/audio/internal/media_volume.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/audio_system.h"
#include "platform/store/key_value_store.h"

namespace pourly {
namespace {

int Clamped(int level) {
  return std::clamp(level, 0, MediaVolume::kMaxLevel);
}

// Engines made for a test may run without a store; the level then lasts for the engine only.
KeyValueStore* StoreOf(Engine& engine) {
  try {
    return &engine.store();
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

}  // namespace

MediaVolume::MediaVolume() : engine_(Engine::current()) {}

MediaVolume& MediaVolume::Get() {
  return Engine::current().system<MediaVolume>();
}

int MediaVolume::level() {
  // The first read also applies the stored level to the audio. If UseForRun or SetLevel came
  // earlier, the store is not read.
  if (!level_) {
    KeyValueStore* store = StoreOf(engine_);
    Apply(store ? store->GetInt(kStoreKey, kDefaultLevel) : kDefaultLevel);
  }
  return *level_;
}

void MediaVolume::SetLevel(int level, bool showBar) {
  Apply(level);
  // Stores the clamped level: asking for 20 saves 15.
  if (KeyValueStore* store = StoreOf(engine_)) store->SetInt(kStoreKey, *level_);
  if (showBar) shownAt_ = engine_.clock().realTime;
}

void MediaVolume::UseForRun(int level) {
  Apply(level);
}

void MediaVolume::Apply(int level) {
  level_ = Clamped(level);
  // The cast comes before the division, as integer division would give 0 for each level below 15.
  // Level 10 becomes about 0.67.
  engine_.data<AudioSystem>().SetMasterVolume(static_cast<float>(*level_) / kMaxLevel);
}

double MediaVolume::barSecondsLeft() const {
  if (!shownAt_) return 0;
  return std::max(0.0, *shownAt_ + kBarSeconds - engine_.clock().realTime);
}

void MediaVolume::BeforeUpdate() {
  const InputState& input = engine_.input();
  int steps = 0;
  for (Key key : input.keys) {
    if (key == Key::VolumeDown) --steps;
    if (key == Key::VolumeUp) ++steps;
  }
  // Steps are summed first, so up and down in one frame cancel out and neither write the store nor
  // show the bar.
  if (steps != 0) SetLevel(level() + steps, true);
}

}  // namespace pourly
